// platform/ lies below every other folder: the door to the core (here), the window kind and operations, the version, the test handles.
// The one door to the desktop shell. Every other module invokes commands, listens to core
// events, emits window-to-window events and uses window operations through here. In a plain
// browser there is no shell: invocations reject with NOT_INSIDE_DESKTOP_SHELL.

export type Unlisten = () => void;

export interface ShellWindowOperations {
  minimize(): Promise<void>;
  unminimize(): Promise<void>;
  toggleMaximize(): Promise<void>;
  close(): Promise<void>;
  hide(): Promise<void>;
  show(): Promise<void>;
  setFocus(): Promise<void>;
  startDragging(): Promise<void>;
  setPosition(x: number, y: number): Promise<void>;
  setBackgroundColor(rgba: [number, number, number, number]): Promise<void>;
  isMaximized(): Promise<boolean>;
  isVisible(): Promise<boolean>;
  label(): string;
}

export interface ShellConfig {
  apiBase?: string;
  ssoBase?: string;
  wsUrl?: string;
  wechatRedirectUri?: string;
  microsoftRedirectUri?: string;
  /** Set when the end-to-end suites run the program: see `exposeTestHandle`. */
  testHandles?: string;
}

export interface ShellOpener {
  /** Opens an address in the system browser; the core refuses addresses outside its allow-list. */
  openUrl(url: string): Promise<void>;
  /** Shows a file (absolute path) selected in the desktop's file manager, else opens its folder. */
  revealItemInDir(path: string): Promise<void>;
}

export interface ShellDeepLink {
  /** The "kestova" links the program was started with; null when there were none. */
  getCurrent(): Promise<string[] | null>;
  /** Each batch of links that a later start of the program handed over. */
  onOpenUrl(handler: (urls: unknown) => void): Promise<Unlisten>;
}

/** A newer release the core found; `id` names it in the core until it is installed or closed. */
export interface UpdateInfo {
  id: number;
  version: string;
  currentVersion: string;
  notes: string;
  date: string;
}

export type UpdateDownloadEvent =
  | { event: "Started"; data: { contentLength: number | null } }
  | { event: "Progress"; data: { chunkLength: number } }
  | { event: "Finished" };

export interface ShellUpdater {
  /** The newer release of the release manifest, or null when this version is the latest. */
  check(): Promise<UpdateInfo | null>;
  /** Downloads the release's package and verifies its signature. */
  download(rid: number, onEvent?: (event: UpdateDownloadEvent) => void): Promise<void>;
  /** Hands the downloaded package to the system installer; rejects "CAPTURE_BUSY" during a recording. */
  install(rid: number): Promise<void>;
  /** Forgets the release in the core (and its downloaded package). */
  close(rid: number): Promise<void>;
}

export interface ShellProcess {
  /** Ends the program and starts it again. */
  relaunch(): Promise<void>;
  /** Ends the program with this exit code (0 to 255; 0 when left out). */
  exit(code?: number): Promise<void>;
}

export interface KestovaShell {
  invoke(command: string, args?: Record<string, unknown>): Promise<unknown>;
  listen(event: string, handler: (payload: unknown) => void): Promise<Unlisten>;
  emit(event: string, payload: unknown): Promise<void>;
  window: ShellWindowOperations;
  opener: ShellOpener;
  deepLink: ShellDeepLink;
  updater: ShellUpdater;
  process: ShellProcess;
  config: ShellConfig;
}

declare global {
  interface Window {
    kestovaShell?: KestovaShell;
  }
}

export const NOT_INSIDE_DESKTOP_SHELL = "not inside the desktop shell";

function shell(): KestovaShell | undefined {
  return typeof window === "undefined" ? undefined : window.kestovaShell;
}

export function isInsideDesktopShell(): boolean {
  return shell() !== undefined;
}

/** Runs a core command; rejects with the command's error text, unchanged. */
export function invoke<T = unknown>(command: string, args: Record<string, unknown> = {}): Promise<T> {
  const s = shell();
  if (!s) return Promise.reject(NOT_INSIDE_DESKTOP_SHELL);
  return s.invoke(command, args) as Promise<T>;
}

/** Listens to an event of the core or of another window. Outside the shell nothing arrives. */
export async function listen<T = unknown>(event: string, handler: (payload: T) => void): Promise<Unlisten> {
  const s = shell();
  if (!s) return () => {};
  return s.listen(event, (payload) => handler(payload as T));
}

/** Sends an event to every window of the program (e.g. "recording-float-level"). */
export function emitEvent(event: string, payload: unknown): Promise<void> {
  const s = shell();
  if (!s) return Promise.reject(NOT_INSIDE_DESKTOP_SHELL);
  return s.emit(event, payload);
}

/** Operations on the window this page lives in. */
export function currentWindow(): ShellWindowOperations | undefined {
  return shell()?.window;
}

/** Opens an address in the system browser: the shell's opener, else (in a plain browser) a new tab. */
export async function openExternalUrl(url: string): Promise<void> {
  const s = shell();
  if (s) return s.opener.openUrl(url);
  window.open(url, "_blank", "noopener,noreferrer");
}

/** Shows a file selected in the desktop's file manager; rejects outside the desktop shell. */
export function revealItemInDir(path: string): Promise<void> {
  const s = shell();
  if (!s) return Promise.reject(NOT_INSIDE_DESKTOP_SHELL);
  return s.opener.revealItemInDir(path);
}

/** The shell's deep-link operations; absent outside the desktop shell. */
export function shellDeepLink(): ShellDeepLink | undefined {
  return shell()?.deepLink;
}

/** The shell's updater; none outside the desktop shell. */
export function shellUpdater(): ShellUpdater | undefined {
  return shell()?.updater;
}

/** Ends the program and starts it again. */
export function relaunchProgram(): Promise<void> {
  const s = shell();
  if (!s) return Promise.reject(NOT_INSIDE_DESKTOP_SHELL);
  return s.process.relaunch();
}

/** Service addresses handed over by the shell before any script ran (empty outside it). */
export function shellConfig(): ShellConfig {
  return shell()?.config ?? {};
}
