// The transcription language as the live transcript service names it.
export type WireLanguage = "auto" | "zh" | "en";

export function toWireLanguage(language: string): WireLanguage {
  const lower = language.trim().toLowerCase();
  if (lower === "multi") return "auto";
  if (language.includes("中") || lower.startsWith("zh") || lower.includes("chinese")) return "zh";
  return "en";
}
