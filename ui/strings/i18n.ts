// Translation over the two string tables: the current language's text, else the English
// one, else the key itself; then every "{name}" placeholder is filled from `values`.
import { en } from "./en";
import { zh } from "./zh";

export type Locale = "en" | "zh";
export type StringTable = { [name: string]: string | StringTable };

const tables: Record<Locale, StringTable> = { en, zh };

let currentLocale: Locale = "en";
const localeListeners = new Set<(locale: Locale) => void>();

export function getLocale(): Locale {
  return currentLocale;
}

export function setLocale(locale: Locale): void {
  if (locale === currentLocale) return;
  currentLocale = locale;
  for (const listener of localeListeners) listener(locale);
}

export function subscribeLocale(listener: (locale: Locale) => void): () => void {
  localeListeners.add(listener);
  return () => localeListeners.delete(listener);
}

export function lookup(table: StringTable, key: string): string | undefined {
  let node: string | StringTable | undefined = table;
  for (const name of key.split(".")) {
    if (node === undefined || typeof node === "string") return undefined;
    node = node[name];
  }
  return typeof node === "string" ? node : undefined;
}

export function fillPlaceholders(text: string, values?: Record<string, unknown>): string {
  if (!values) return text;
  let out = text;
  for (const [name, value] of Object.entries(values)) out = out.split(`{${name}}`).join(String(value));
  return out;
}

export function t(key: string, values?: Record<string, unknown>, locale: Locale = currentLocale): string {
  const text = lookup(tables[locale], key) ?? lookup(tables.en, key) ?? key;
  return fillPlaceholders(text, values);
}
