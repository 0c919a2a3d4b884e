// The address of the call an event takes place in, as invitations put it into the location,
// the description or the event's own fields.
const CALL_LINK =
  /https:\/\/(?:[\w-]+\.)*(?:zoom\.us|zoomgov\.com|meet\.google\.com|teams\.microsoft\.com|teams\.live\.com|webex\.com|whereby\.com|meet\.jit\.si|gotomeeting\.com|meet\.goto\.com|chime\.aws|bluejeans\.com)\/[^\s<>"')\]]*/i;

/** The first call address found in `texts`, in their order; null when none holds one. */
export function findCallLink(texts: readonly (string | null | undefined)[]): string | null {
  for (const text of texts) {
    const match = text ? CALL_LINK.exec(text) : null;
    if (match) return match[0].replace(/[.,;]+$/, "");
  }
  return null;
}
