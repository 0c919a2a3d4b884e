// Title and note text on their way to the service. Keystrokes arrive one by one; each meeting's
// changes are merged and sent once the typing has paused for 800 ms, and not at all when the
// service already has those values.
import type { MeetingUpdateResult } from "../service/meetingServiceTypes";

export interface MeetingPatch {
  title?: string;
  note?: string;
}

export type SendMeetingUpdate = (meetingId: string, patch: MeetingPatch) => Promise<MeetingUpdateResult>;

export const UPDATE_DELAY_MS = 800;

interface MeetingQueue {
  pending: MeetingPatch | null;
  timer: ReturnType<typeof setTimeout> | null;
  /** The values the service confirmed last, field by field. */
  lastSent: MeetingPatch;
  /** Number of the newest send started for this meeting. */
  newestSend: number;
}

export interface MeetingUpdateQueue {
  /** Merges a change into the meeting's pending patch and restarts its timer. */
  enqueue(meetingId: string, patch: MeetingPatch): void;
  /** Sends the pending patch now; the service's answer, or the patch itself when nothing needed sending. */
  flush(meetingId: string): Promise<MeetingUpdateResult>;
}

function hasFields(patch: MeetingPatch): boolean {
  return patch.title !== undefined || patch.note !== undefined;
}

function alreadySent(patch: MeetingPatch, lastSent: MeetingPatch): boolean {
  return (
    (patch.title === undefined || patch.title === lastSent.title) &&
    (patch.note === undefined || patch.note === lastSent.note)
  );
}

export function createMeetingUpdateQueue(
  send: SendMeetingUpdate,
  delayMs: number = UPDATE_DELAY_MS,
): MeetingUpdateQueue {
  const meetings = new Map<string, MeetingQueue>();

  function queueOf(meetingId: string): MeetingQueue {
    let queue = meetings.get(meetingId);
    if (!queue) {
      queue = { pending: null, timer: null, lastSent: {}, newestSend: 0 };
      meetings.set(meetingId, queue);
    }
    return queue;
  }

  /** Takes the pending patch (possibly empty) out of the queue and stops its timer. */
  function takePending(queue: MeetingQueue): MeetingPatch {
    if (queue.timer !== null) clearTimeout(queue.timer);
    queue.timer = null;
    const patch = queue.pending ?? {};
    queue.pending = null;
    return patch;
  }

  async function sendPatch(meetingId: string, queue: MeetingQueue, patch: MeetingPatch): Promise<MeetingUpdateResult> {
    queue.newestSend += 1;
    const sendNumber = queue.newestSend;
    const result = await send(meetingId, patch);
    if (sendNumber === queue.newestSend) queue.lastSent = { ...queue.lastSent, ...patch };
    return result;
  }

  function needsSending(queue: MeetingQueue, patch: MeetingPatch): boolean {
    return hasFields(patch) && !alreadySent(patch, queue.lastSent);
  }

  return {
    enqueue(meetingId, patch) {
      const queue = queueOf(meetingId);
      queue.pending = { ...queue.pending, ...patch };
      if (queue.timer !== null) clearTimeout(queue.timer);
      queue.timer = setTimeout(() => {
        const due = takePending(queue);
        if (needsSending(queue, due)) sendPatch(meetingId, queue, due).catch(() => {});
      }, delayMs);
    },

    async flush(meetingId) {
      const queue = queueOf(meetingId);
      const due = takePending(queue);
      if (needsSending(queue, due)) return sendPatch(meetingId, queue, due);
      return { meeting_id: meetingId, title: due.title, user_note: due.note };
    },
  };
}
