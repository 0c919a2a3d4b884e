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
}

export interface ShellOpener {
  /** Opens an address in the system browser; the core refuses addresses outside its allow-list. */
  openUrl(url: string): Promise<void>;
}

export interface ShellDeepLink {
  /** The "kestova" links the program was started with; null when there were none. */
  getCurrent(): Promise<string[] | null>;
  /** Each batch of links that a later start of the program handed over. */
  onOpenUrl(handler: (urls: unknown) => void): Promise<Unlisten>;
}

export interface KestovaShell {
  invoke(command: string, args?: Record<string, unknown>): Promise<unknown>;
  listen(event: string, handler: (payload: unknown) => void): Promise<Unlisten>;
  emit(event: string, payload: unknown): Promise<void>;
  window: ShellWindowOperations;
  opener: ShellOpener;
  deepLink: ShellDeepLink;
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

/** The shell's deep-link operations; absent outside the desktop shell. */
export function shellDeepLink(): ShellDeepLink | undefined {
  return shell()?.deepLink;
}

/** Service addresses handed over by the shell before any script ran (empty outside it). */
export function shellConfig(): ShellConfig {
  return shell()?.config ?? {};
}
