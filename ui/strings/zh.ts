import type { StringTable } from "./i18n";

export const zh: StringTable = {
  common: {
    close: "关闭",
    checkNetworkRetry: "网络好像不太稳定，检查一下后再试一次吧。",
  },
};
