// Handles into a running page (`window.kestovaCapture`, …) for the end-to-end suites, which
// switch them on: the program through KESTOVA_TEST_HANDLES, a page in a plain browser through
// `window.kestovaTestHandles` set before its scripts run. A page run by a user has none.
import { shellConfig } from "./bridge";

declare global {
  interface Window {
    kestovaTestHandles?: boolean;
  }
}

function testHandlesWanted(): boolean {
  return Boolean(shellConfig().testHandles) || window.kestovaTestHandles === true;
}

type TestHandleName =
  "kestovaCapture" | "kestovaCaptureRoutes" | "kestovaTranscription" | "kestovaLineAudio" | "kestovaPlayer";

/** Sets `window[name]` only when the end-to-end suites asked for test handles. */
export function exposeTestHandle<K extends TestHandleName>(name: K, handle: Window[K]): void {
  if (testHandlesWanted()) Object.assign(window, { [name]: handle });
}
