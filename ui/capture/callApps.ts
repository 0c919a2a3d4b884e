// Which apps holding the microphone get the offer to record: the call apps people meet in (and
// browsers, whose microphone use is a web call), and any app the user ticked in the settings.
import type { CallAppChoice } from "../notes/noteSettings";

/** What the core reports when another app has held a microphone for a few seconds. */
export interface MicrophoneUse {
  application: string;
  binary: string;
}

const CALL_APPS: readonly RegExp[] = [
  /zoom/i,
  /teams/i,
  /slack/i,
  /discord/i,
  /skype/i,
  /webex/i,
  /jitsi/i,
  /chrom(e|ium)/i,
  /firefox/i,
  /brave/i,
  /msedge|microsoft-edge/i,
  /opera/i,
  /vivaldi/i,
  /epiphany|gnome-web/i,
];

export function isKnownCallApp(use: MicrophoneUse): boolean {
  return CALL_APPS.some((pattern) => pattern.test(use.binary) || pattern.test(use.application));
}

/** The settings' key of the app: its executable, else its name; empty when it says neither. */
export function callAppKey(use: MicrophoneUse): string {
  return (use.binary || use.application).trim().toLowerCase();
}

export interface CallPromptDecision {
  /** Offer to record this call. */
  offer: boolean;
  /** The app's choice to remember when it is seen for the first time. */
  remember: CallAppChoice | null;
}

export function decideCallPrompt(
  use: MicrophoneUse,
  settings: { offerRecordingOnCalls?: boolean; callApps?: Readonly<Record<string, CallAppChoice>> },
): CallPromptDecision {
  const key = callAppKey(use);
  if (!key) return { offer: false, remember: null };
  const known = settings.callApps?.[key];
  const choice = known ?? { name: use.application || use.binary, ask: isKnownCallApp(use) };
  return { offer: settings.offerRecordingOnCalls !== false && choice.ask, remember: known ? null : choice };
}
