// The template endpoints of the meeting service.
import { callMeetingService } from "./meetingServiceCall";
import type { TemplateLists, TemplateSource } from "./meetingServiceTypes";

const TEMPLATES = "/api/v1/meeting-companion/templates";

export async function listInstalledTemplates(): Promise<TemplateLists> {
  return callMeetingService<TemplateLists>({ method: "GET", path: TEMPLATES });
}

export async function listMarketTemplates(): Promise<TemplateLists> {
  return callMeetingService<TemplateLists>({ method: "GET", path: `${TEMPLATES}/market` });
}

export async function bindTemplate(templateId: string, templateSource: TemplateSource): Promise<unknown> {
  return callMeetingService<unknown>({
    method: "POST",
    path: `${TEMPLATES}/bind`,
    body: { template_id: templateId, template_source: templateSource },
  });
}

export async function unbindTemplate(templateId: string, templateSource: TemplateSource): Promise<unknown> {
  return callMeetingService<unknown>({
    method: "POST",
    path: `${TEMPLATES}/unbind`,
    body: { template_id: templateId, template_source: templateSource },
  });
}
