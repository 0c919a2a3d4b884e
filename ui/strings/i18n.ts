// Translation over the two string tables: the current language's text, else the English
// one, else the key itself; then every "{name}" placeholder is filled from `values`.
import { en } from "./en";
import { zh } from "./zh";

export type Locale = "en" | "zh";
export type StringTable = { [name: string]: string | StringTable };
export type PlaceholderValues = Record<string, unknown>;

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
    if (node === undefined || typeof node === "string" || !Object.hasOwn(node, name)) return undefined;
    node = node[name];
  }
  return typeof node === "string" ? node : undefined;
}

const PLACEHOLDER = /\{([A-Za-z0-9_]+)\}/g;

// One pass over the text, so a value that itself contains "{name}" is inserted as it is.
// A placeholder without a value (absent or undefined) stays in the text unchanged.
export function fillPlaceholders(text: string, values?: PlaceholderValues): string {
  if (!values) return text;
  return text.replace(PLACEHOLDER, (whole, name: string) => {
    const value = Object.hasOwn(values, name) ? values[name] : undefined;
    return value === undefined ? whole : String(value);
  });
}

export function translate(
  primary: StringTable,
  fallback: StringTable,
  key: string,
  values?: PlaceholderValues,
): string {
  const text = lookup(primary, key) ?? lookup(fallback, key) ?? key;
  return fillPlaceholders(text, values);
}

export function t(key: string, values?: PlaceholderValues, locale: Locale = currentLocale): string {
  return translate(tables[locale], tables.en, key, values);
}
