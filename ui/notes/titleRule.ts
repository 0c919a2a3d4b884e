// What counts as a real meeting title or summary. The service fills titles and summaries with
// stand-ins ("Meeting summary", "Unable to generate summary") when a meeting had nothing to say.

const PLACEHOLDER_TITLES = new Set(["unknown", "n/a", "untitled", "meeting summary", "meeting"]);
const DISPLAY_TITLE_LIMIT = 48;
export const FALLBACK_MEETING_TITLE = "Meeting";

/** A text saying that no summary could be made. */
export function isNoContentText(text: string): boolean {
  if (text.includes("无法生成") && text.includes("摘要")) return true;
  if (text.includes("无有效会议内容") || text.includes("没有有效会议内容")) return true;
  const lower = text.toLowerCase();
  const cannotGenerate = ["unable to generate", "cannot generate", "could not generate"].some((phrase) =>
    lower.includes(phrase),
  );
  if (cannotGenerate && lower.includes("summary")) return true;
  return lower.includes("no valid meeting content") || lower.includes("no meeting content");
}

export function isPlaceholderTitle(title: string | null | undefined): boolean {
  const trimmed = (title ?? "").trim();
  return trimmed === "" || PLACEHOLDER_TITLES.has(trimmed.toLowerCase()) || isNoContentText(trimmed);
}

/** The trimmed summary, or "" when it only says that there is nothing to summarise. */
export function cleanedSummary(summary: string | null | undefined): string {
  const trimmed = (summary ?? "").trim();
  return isNoContentText(trimmed) ? "" : trimmed;
}

/** The service's title, else the summary's first line (48 characters at most), else "Meeting". */
export function displayTitle(title: string | null | undefined, shortSummary: string | null | undefined): string {
  if (!isPlaceholderTitle(title)) return (title ?? "").trim();
  const firstLine = (shortSummary ?? "").trim().split(/\r?\n/)[0].trim();
  if (isPlaceholderTitle(firstLine)) return FALLBACK_MEETING_TITLE;
  const characters = Array.from(firstLine);
  return characters.length > DISPLAY_TITLE_LIMIT ? `${characters.slice(0, DISPLAY_TITLE_LIMIT).join("")}…` : firstLine;
}
