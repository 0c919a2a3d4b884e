// The offer to record a call: when the core reports that another app has held the microphone
// for a few seconds, a signed-in window that holds no recording offers to record, if the app
// gets offers (see callApps). "Record" opens a new note and starts its recording through the
// normal start (the participants' confirmation included); "Not now" drops the offer. A
// recording that starts meanwhile drops it too.
import { createStore, type StoreApi } from "zustand/vanilla";
import type { CallAppChoice, NoteSettings } from "../notes/noteSettings";
import type { Unlisten } from "../platform/bridge";
import { callAppKey, decideCallPrompt, type MicrophoneUse } from "./callApps";

export const MICROPHONE_USE_EVENT = "microphone-use-started";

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
}

function readUse(payload: unknown): MicrophoneUse | null {
  if (typeof payload !== "object" || payload === null) return null;
  const { application, binary } = payload as Record<string, unknown>;
  if (typeof application !== "string" || typeof binary !== "string") return null;
  return { application, binary };
}

export function startCallPrompt(deps: CallPromptDeps): () => void {
  let stopped = false;
  let unlisten: Unlisten | null = null;
  const onUse = (payload: unknown) => {
    const use = readUse(payload);
    if (!use || !deps.signedIn() || deps.recordingHeld()) return;
    const decision = decideCallPrompt(use, deps.settings());
    if (decision.remember) deps.rememberApp(callAppKey(use), decision.remember);
    if (decision.offer) deps.offers.setState({ offer: { application: use.application || use.binary } });
  };
  void deps
    .listen(MICROPHONE_USE_EVENT, onUse)
    .then((stop) => {
      if (stopped) stop();
      else unlisten = stop;
    })
    .catch(() => {});
  const stopRecordingWatch = deps.subscribeRecording(() => {
    if (deps.recordingHeld() && deps.offers.getState().offer) deps.offers.setState({ offer: null });
  });
  return () => {
    stopped = true;
    unlisten?.();
    stopRecordingWatch();
    deps.offers.setState({ offer: null });
  };
}

/** "Not now". */
export function dismissCallOffer(offers: CallOfferStore = callOfferStore): void {
  offers.setState({ offer: null });
}
