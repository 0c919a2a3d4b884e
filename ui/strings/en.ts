import type { StringTable } from "./i18n";

export const en: StringTable = {
  common: {
    close: "Close",
    checkNetworkRetry: "Your connection seems unstable. Check it and try again.",
  },
};
