// Before a new meeting, a meeting that an earlier run could not finish is stopped on a
// separate short-lived socket. Nothing of this is read back and every failure is ignored.
import { meetingResumeMessage, meetingStopMessage } from "./clientMessages";
import { writeCaptureTrace } from "../common/captureTrace";
import { forgetLastMeetingId, readLastMeetingId } from "./lastMeetingId";
import { liveTranscriptUrl } from "./liveTranscriptUrl";
import { sleep } from "./waiter";
import { toWireLanguage } from "./wireLanguage";

const CONNECT_TIMEOUT_MS = 4000;
const RESUME_SETTLE_MS = 250;

function openShortLived(url: string): Promise<WebSocket> {
  return new Promise((resolve, reject) => {
    const socket = new WebSocket(url);
    const timer = setTimeout(() => {
      socket.onopen = socket.onerror = null;
      socket.close();
      reject(new Error("stale-stop connect timeout"));
    }, CONNECT_TIMEOUT_MS);
    socket.onopen = () => {
      clearTimeout(timer);
      resolve(socket);
    };
    socket.onerror = () => {
      clearTimeout(timer);
      reject(new Error("stale-stop connect error"));
    };
  });
}

export async function stopStaleMeeting(language: string): Promise<void> {
  const meetingId = readLastMeetingId();
  if (!meetingId) return;
  try {
    const url = liveTranscriptUrl();
    if (!url) return;
    const socket = await openShortLived(url);
    socket.send(JSON.stringify(meetingResumeMessage(meetingId, toWireLanguage(language), ["mic", "system"])));
    await sleep(RESUME_SETTLE_MS);
    socket.send(JSON.stringify(meetingStopMessage(meetingId, null)));
    writeCaptureTrace("stale-meeting-stop-sent", { meetingId });
    socket.close();
  } catch {
    // The meeting stays open on the service; nothing the user can act on.
  } finally {
    forgetLastMeetingId();
  }
}
