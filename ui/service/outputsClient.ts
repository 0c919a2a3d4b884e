// The template output endpoints of the meeting service: generation, listing and editing.
import { callMeetingService } from "./meetingServiceCall";
import type { TemplateOutput, TemplateSource } from "./meetingServiceTypes";
import { requireDigits } from "./meetingIds";

const TEMPLATE = "/api/v1/meeting-companion/meetings/template";

// Generation can take minutes; the proxy's longest wait.
const GENERATION_TIMEOUT_SECS = 300;

export interface GenerationRequest {
  meetingId: string;
  templateId: string;
  templateSource: TemplateSource;
  /** The user's own notes, or null when they are blank. */
  note: string | null;
  language: string;
}

export async function generateTemplateOutput(request: GenerationRequest): Promise<TemplateOutput> {
  const id = requireDigits(request.meetingId, "meeting id for template generate");
  return callMeetingService<TemplateOutput>({
    method: "POST",
    path: `${TEMPLATE}/generate`,
    body: {
      meeting_id: id,
      template_id: request.templateId,
      template_source: request.templateSource,
      note: request.note,
      language: request.language,
    },
    timeoutSecs: GENERATION_TIMEOUT_SECS,
  });
}

export async function listTemplateOutputs(
  meetingId: string,
  templateId: string,
  limit: number,
): Promise<{ items: TemplateOutput[] }> {
  return callMeetingService<{ items: TemplateOutput[] }>({
    method: "POST",
    path: `${TEMPLATE}/outputs`,
    body: { meeting_id: meetingId, template_id: templateId, limit },
  });
}

export async function updateTemplateOutput(
  meetingId: string,
  outputId: string,
  content: { title: string; markdown: string },
): Promise<TemplateOutput> {
  const meeting = requireDigits(meetingId, "meeting id for template update");
  const output = requireDigits(outputId, "output id for template update");
  return callMeetingService<TemplateOutput>({
    method: "POST",
    path: `${TEMPLATE}/output/update`,
    body: { meeting_id: meeting, output_id: output, title: content.title, markdown: content.markdown },
  });
}
