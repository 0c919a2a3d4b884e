// The shell's deep-link operations, loaded on demand by the deep-link intake: the links that
// started the program, and the batches of links that later starts hand over.
import { NOT_INSIDE_DESKTOP_SHELL, shellDeepLink, type Unlisten } from "../platform/bridge";

function links(value: unknown): string[] {
  return Array.isArray(value) ? value.filter((url): url is string => typeof url === "string") : [];
}

function operations() {
  const deepLink = shellDeepLink();
  if (!deepLink) throw new Error(NOT_INSIDE_DESKTOP_SHELL);
  return deepLink;
}

export async function getCurrentLinks(): Promise<string[]> {
  return links(await operations().getCurrent());
}

export async function onOpenLinks(handler: (urls: string[]) => void): Promise<Unlisten> {
  return operations().onOpenUrl((urls) => handler(links(urls)));
}
