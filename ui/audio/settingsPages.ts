// Opening the system's settings pages for the microphone, sound and screen capture: the core's
// command inside the desktop shell, else (or when it fails) the page's address where the
// platform has one.
import { errorText } from "./audioErrors";
import { pagePermissionEnvironment, type PermissionEnvironment } from "./permissionEnvironment";

export type SettingsPageKind = "microphone" | "sound" | "screen-capture";

export interface SettingsOpenResult {
  opened: boolean;
  error?: string;
}

const COMMANDS: Record<SettingsPageKind, string> = {
  microphone: "open_microphone_settings",
  sound: "open_sound_settings",
  "screen-capture": "open_screen_capture_settings",
};

const COMMAND_FAILED: Record<SettingsPageKind, string> = {
  microphone: "Failed to open system settings.",
  sound: "Failed to open sound settings.",
  "screen-capture": "Failed to open system settings.",
};

// Only Windows has addresses for its settings pages; the Linux desktops' settings programs are
// started by the core and have none.
const WINDOWS_ADDRESSES: Record<SettingsPageKind, string[]> = {
  microphone: ["ms-settings:privacy-microphone"],
  sound: ["ms-settings:sound"],
  "screen-capture": ["ms-settings:sound"],
};

export const NO_SETTINGS_PAGE = "Unable to open system settings on this device.";

function addressesFor(kind: SettingsPageKind, env: PermissionEnvironment): string[] {
  const windows = env.insideShell()
    ? env.platform() === "windows"
    : /Windows/.test(globalThis.navigator?.userAgent ?? "");
  return windows ? WINDOWS_ADDRESSES[kind] : [];
}

async function openAddress(kind: SettingsPageKind, env: PermissionEnvironment): Promise<boolean> {
  const addresses = addressesFor(kind, env);
  if (env.openUrl) {
    for (const address of addresses) {
      try {
        await env.openUrl(address);
        return true;
      } catch {
        // The next address may work.
      }
    }
  }
  return addresses.some((address) => env.openWindow(address));
}

export async function openSettingsPage(
  kind: SettingsPageKind,
  env: PermissionEnvironment = pagePermissionEnvironment(),
): Promise<SettingsOpenResult> {
  let failure = NO_SETTINGS_PAGE;
  if (env.insideShell()) {
    try {
      await env.invoke(COMMANDS[kind]);
      return { opened: true };
    } catch (error) {
      failure = errorText(error) || COMMAND_FAILED[kind];
    }
  }
  return (await openAddress(kind, env)) ? { opened: true } : { opened: false, error: failure };
}
