// The offer to record a call: when the core reports that another app has held the microphone
// for a few seconds, a signed-in window that holds no recording offers to record, if the app
// gets offers (see callApps). "Record" opens a new note and starts its recording through the
// normal start (the participants' confirmation included); "Not now" drops the offer. A
// recording that starts meanwhile drops it too. While the main window is hidden the offer also
// comes as a desktop notification with the same two buttons.
import { createStore, type StoreApi } from "zustand/vanilla";
import type { CallAppChoice, NoteSettings } from "../notes/noteSettings";
import type { Unlisten } from "../platform/bridge";
import { callAppKey, decideCallPrompt, type MicrophoneUse } from "./callApps";

export const MICROPHONE_USE_EVENT = "microphone-use-started";
export const OFFER_NOTIFICATION_ACTION_EVENT = "offer-notification-action";

export interface CallOffer {
  /** The app as the prompt names it. */
  application: string;
}

export type CallOfferStore = StoreApi<{ offer: CallOffer | null }>;

export const callOfferStore: CallOfferStore = createStore(() => ({ offer: null as CallOffer | null }));

export interface CallPromptDeps {
  offers: CallOfferStore;
  listen(event: string, handler: (payload: unknown) => void): Promise<Unlisten>;
  signedIn(): boolean;
  recordingHeld(): boolean;
  /** Calls `listener` whenever the recording may have started or stopped; returns the unsubscribe. */
  subscribeRecording(listener: () => void): () => void;
  settings(): Pick<NoteSettings, "offerRecordingOnCalls" | "callApps">;
  rememberApp(key: string, choice: CallAppChoice): void;
  /** Whether the main window is out of sight (hidden to the tray). */
  windowHidden(): Promise<boolean>;
  /** Shows the offer as a desktop notification. */
  notify(application: string): Promise<void>;
  /** "Record", pressed on the card or the notification. */
  record(): void;
  /** A press on the notification itself: the window in front, the card still offering. */
  showWindow(): void;
}

function readUse(payload: unknown): MicrophoneUse | null {
  if (typeof payload !== "object" || payload === null) return null;
  const { application, binary } = payload as Record<string, unknown>;
  if (typeof application !== "string" || typeof binary !== "string") return null;
  return { application, binary };
}

export function startCallPrompt(deps: CallPromptDeps): () => void {
  let stopped = false;
  const unlisteners: Unlisten[] = [];
  const offerInNotification = async (application: string) => {
    if (await deps.windowHidden().catch(() => false)) await deps.notify(application).catch(() => {});
  };
  const onUse = (payload: unknown) => {
    const use = readUse(payload);
    if (!use || !deps.signedIn() || deps.recordingHeld()) return;
    const decision = decideCallPrompt(use, deps.settings());
    if (decision.remember) deps.rememberApp(callAppKey(use), decision.remember);
    if (!decision.offer) return;
    const application = use.application || use.binary;
    deps.offers.setState({ offer: { application } });
    void offerInNotification(application);
  };
  const onNotificationAction = (payload: unknown) => {
    if (!deps.offers.getState().offer) return;
    const action = (payload as { action?: unknown } | null)?.action;
    if (action === "accept") deps.record();
    else if (action === "dismiss") dismissCallOffer(deps.offers);
    else if (action === "default") deps.showWindow();
  };
  const listenTo = (event: string, handler: (payload: unknown) => void) =>
    void deps
      .listen(event, handler)
      .then((stop) => {
        if (stopped) stop();
        else unlisteners.push(stop);
      })
      .catch(() => {});
  listenTo(MICROPHONE_USE_EVENT, onUse);
  listenTo(OFFER_NOTIFICATION_ACTION_EVENT, onNotificationAction);
  const stopRecordingWatch = deps.subscribeRecording(() => {
    if (deps.recordingHeld() && deps.offers.getState().offer) deps.offers.setState({ offer: null });
  });
  return () => {
    stopped = true;
    for (const unlisten of unlisteners.splice(0)) unlisten();
    stopRecordingWatch();
    deps.offers.setState({ offer: null });
  };
}

/** "Not now". */
export function dismissCallOffer(offers: CallOfferStore = callOfferStore): void {
  offers.setState({ offer: null });
}
