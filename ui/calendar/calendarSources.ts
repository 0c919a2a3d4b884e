// The user's calendars and the last text read from each, kept in local storage per account.
// An address carries the feed's access key: it is stored like the session and never shown or
// logged whole (`addressLabel` is what the screen shows).

export const CALENDAR_COLOURS = [
  { value: "#0f766e", name: "calendarColourGreen" },
  { value: "#2563eb", name: "calendarColourBlue" },
  { value: "#c2410c", name: "calendarColourRed" },
  { value: "#7c3aed", name: "calendarColourPurple" },
  { value: "#b45309", name: "calendarColourYellow" },
  { value: "#57534e", name: "calendarColourGrey" },
] as const;

export interface CalendarSource {
  id: string;
  name: string;
  colour: string;
  address: string;
}

export interface CachedFeed {
  text: string;
  fetchedAt: number;
}

export const CALENDARS_KEY_PREFIX = "kestova-penvale-calendars-v1:";
export const CALENDAR_CACHE_KEY_PREFIX = "kestova-penvale-calendar-cache-v1:";

function read<T>(key: string, fallback: T): T {
  try {
    const text = localStorage.getItem(key);
    return text === null ? fallback : (JSON.parse(text) as T);
  } catch {
    return fallback;
  }
}

/** False when the browser refused the write (a full store). */
function write(key: string, value: unknown): boolean {
  try {
    localStorage.setItem(key, JSON.stringify(value));
    return true;
  } catch {
    return false;
  }
}

function isSource(value: unknown): value is CalendarSource {
  if (typeof value !== "object" || value === null) return false;
  const { id, name, colour, address } = value as Record<string, unknown>;
  return [id, name, colour, address].every((field) => typeof field === "string");
}

export function loadSources(userId: string): CalendarSource[] {
  const stored = read<unknown>(CALENDARS_KEY_PREFIX + userId, []);
  return Array.isArray(stored) ? stored.filter(isSource) : [];
}

export function saveSources(userId: string, sources: readonly CalendarSource[]): void {
  write(CALENDARS_KEY_PREFIX + userId, sources);
}

export function loadCache(userId: string): Record<string, CachedFeed> {
  const stored = read<unknown>(CALENDAR_CACHE_KEY_PREFIX + userId, {});
  return typeof stored === "object" && stored !== null ? (stored as Record<string, CachedFeed>) : {};
}

/** Keeps the feeds of `cache` for use offline; a feed too large for local storage is only kept in memory. */
export function saveCache(userId: string, cache: Readonly<Record<string, CachedFeed>>): void {
  if (write(CALENDAR_CACHE_KEY_PREFIX + userId, cache)) return;
  const smallestFirst = Object.entries(cache).sort(([, a], [, b]) => a.text.length - b.text.length);
  const kept: Record<string, CachedFeed> = {};
  for (const [id, feed] of smallestFirst) {
    kept[id] = feed;
    if (!write(CALENDAR_CACHE_KEY_PREFIX + userId, kept)) delete kept[id];
  }
}

/** What the screen shows of an address: the web host, or the file's name. */
export function addressLabel(address: string): string {
  const trimmed = address.trim();
  if (/^file:/i.test(trimmed) || trimmed.startsWith("/")) {
    const path = decodeURIComponent(trimmed.replace(/^file:(\/\/[^/]*)?/i, ""));
    return path.split("/").filter(Boolean).at(-1) ?? path;
  }
  try {
    return new URL(trimmed.replace(/^webcal:/i, "https:")).host;
  } catch {
    return "";
  }
}

/** The address as the core reads it: an absolute path of this computer becomes a file address. */
export function normaliseAddress(address: string): string {
  const trimmed = address.trim();
  if (trimmed.startsWith("/")) return "file://" + trimmed.split("/").map(encodeURIComponent).join("/");
  return trimmed;
}
