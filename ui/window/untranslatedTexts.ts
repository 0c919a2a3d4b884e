// Texts of the frame that the string tables hold no key for; they read in English in both
// interface languages until the tables carry them.
export const PRODUCT_NAME = "Kestova Penvale";

export const UNTRANSLATED = {
  back: "Back",
  openMenu: "Open menu",
  maximize: "Maximize",
  done: "Done",
  me: "Me",
  searchHint: "Ctrl+K",
} as const;
