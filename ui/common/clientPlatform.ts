// Which platform this page runs on, by the names the service and the permission texts use.
import { isInsideDesktopShell } from "../platform/bridge";

export function clientPlatform(userAgent: string = navigator.userAgent): string {
  if (!isInsideDesktopShell()) return "web";
  if (userAgent.includes("Windows")) return "windows";
  if (userAgent.includes("Mac OS X") || userAgent.includes("Macintosh")) return "macos";
  if (userAgent.includes("Linux")) return "linux";
  return "desktop";
}
