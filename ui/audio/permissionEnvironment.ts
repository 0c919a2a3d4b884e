// What the permission checks use of the page and the shell: media capture, the browser's
// permission query, the core's commands and trace log, and ways to open an address. The
// page's own objects serve the program and browser mode; tests hand in their own.
import { clientPlatform } from "../common/clientPlatform";
import { invoke, isInsideDesktopShell } from "../platform/bridge";
import { writeAudioTrace } from "./audioTrace";
import type { AudioTrace } from "./sourceHealth";

export type BrowserPermissionState = PermissionState | "unknown";

export interface PermissionEnvironment {
  mediaDevices(): MediaDevices | undefined;
  /** The browser's permission state of "microphone"; "unknown" when it cannot be asked. */
  microphonePermission(): Promise<BrowserPermissionState>;
  insideShell(): boolean;
  /** "windows", "linux", "macos", "desktop", or "web" outside the shell. */
  platform(): string;
  invoke(command: string, args?: Record<string, unknown>): Promise<unknown>;
  /** The shell's open-URL operation; undefined outside the shell. */
  openUrl: ((url: string) => Promise<void>) | undefined;
  /** Opens an address as a new browser window; false when the browser refused. */
  openWindow(url: string): boolean;
  trace: AudioTrace;
}

async function queryMicrophonePermission(): Promise<BrowserPermissionState> {
  try {
    const status = await navigator.permissions.query({ name: "microphone" as PermissionName });
    return status.state;
  } catch {
    return "unknown";
  }
}

export function pagePermissionEnvironment(): PermissionEnvironment {
  const shell = typeof window === "undefined" ? undefined : window.kestovaShell;
  return {
    mediaDevices: () => (typeof navigator === "undefined" ? undefined : navigator.mediaDevices),
    microphonePermission: queryMicrophonePermission,
    insideShell: isInsideDesktopShell,
    platform: () => clientPlatform(),
    invoke: (command, args) => invoke(command, args),
    openUrl: shell ? (url) => shell.opener.openUrl(url) : undefined,
    openWindow: (url) => window.open(url, "_blank", "noopener,noreferrer") !== null,
    trace: writeAudioTrace,
  };
}
