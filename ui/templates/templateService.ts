// The service's side of templates: whether it can be asked at all, the installed list and the
// marketplace (the local lists when it cannot be asked or the call fails), install and remove.
import { isLikelyJwt } from "../service/accessToken";
import { getStoredSession } from "../service/storedSession";
import { meetingServiceBase } from "../service/serviceBases";
import { bindTemplate, listInstalledTemplates, listMarketTemplates, unbindTemplate } from "../service/templatesClient";
import { fromServiceLists } from "./serviceTemplates";
import { localLists } from "./templateLists";
import type { NoteTemplate, TemplateLists } from "./templateTypes";

export type TemplateTab = "installed" | "market";

/** Only with a configured service base and a stored token in JWT form. */
export function templateServiceAvailable(): boolean {
  return Boolean(meetingServiceBase()) && isLikelyJwt(getStoredSession()?.token ?? "");
}

export interface LoadedLists {
  lists: TemplateLists;
  /** False when these are the local lists. */
  fromService: boolean;
}

export async function loadTemplateLists(tab: TemplateTab, userTemplates: NoteTemplate[]): Promise<LoadedLists> {
  if (!templateServiceAvailable()) return { lists: localLists(userTemplates), fromService: false };
  try {
    const answer = tab === "installed" ? await listInstalledTemplates() : await listMarketTemplates();
    return { lists: fromServiceLists(answer), fromService: true };
  } catch {
    return { lists: localLists(userTemplates), fromService: false };
  }
}

/** Installs or removes a template the service knows, on the user's account. */
export async function setTemplateInstalled(template: NoteTemplate, installed: boolean): Promise<void> {
  const source = template.author === "builtin" ? "builtin" : "user";
  if (installed) await bindTemplate(template.id, source);
  else await unbindTemplate(template.id, source);
}
