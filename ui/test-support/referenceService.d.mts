export interface ReferenceService {
  /** "http://127.0.0.1:P", without a trailing "/". */
  baseUrl: string;
  stop(): Promise<void>;
}

export interface ReferenceServiceOptions {
  /** Enables the /dev routes (forced failures, minted tokens, statistics). */
  testHooks?: boolean;
  /** Password accounts made before the service starts. */
  accounts?: Array<{ username: string; password: string }>;
  /** Runs the scripted recogniser with this script (written as JSON into the service's data folder). */
  recognitionScript?: unknown;
  extraArgs?: string[];
}

export function referenceServiceBinary(): string;
export function startReferenceService(options?: ReferenceServiceOptions): Promise<ReferenceService>;
