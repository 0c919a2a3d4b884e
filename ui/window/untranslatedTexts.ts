// Texts of the frame that read the same in every interface language.
export const PRODUCT_NAME = "Kestova Penvale";

export const UNTRANSLATED = {
  searchHint: "Ctrl+K",
} as const;
