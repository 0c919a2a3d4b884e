// What the meeting service answers with, as far as this program reads it. Ids arrive as
// texts or numbers; times are ISO-8601 texts.

export type ServiceId = string | number;

export interface MeetingSummary {
  id: ServiceId;
  meeting_id?: ServiceId;
  title?: string;
  status?: string;
  started_at?: string;
  ended_at?: string | null;
  updated_at?: string;
  short_summary?: string;
  summary_status?: string;
  user_note?: string;
}

export interface MeetingList {
  items: MeetingSummary[];
  total?: number;
  page?: number;
  page_size?: number;
}

export interface MeetingTranscriptItem {
  id?: string;
  segment_index?: number;
  track?: string;
  speaker?: string;
  text?: string;
  start_ms?: number;
  end_ms?: number;
  created_at?: string;
}

export interface MeetingSummaryDetail {
  status?: string;
  short_summary?: string;
  detailed_summary?: string;
  topics?: unknown[];
  decisions?: unknown[];
  action_items?: unknown[];
  risks?: unknown[];
  open_questions?: unknown[];
  follow_up_email?: unknown;
}

export interface TemplateOutputSection {
  section_id: string;
  kind: string;
  content: string;
}

export interface TemplateOutput {
  output_id: ServiceId;
  meeting_id?: ServiceId;
  template_id: string;
  template_source?: string;
  language?: string;
  status: string;
  title?: string;
  markdown?: string;
  sections?: TemplateOutputSection[];
  error_message?: string | null;
}

export interface MeetingDetail extends MeetingSummary {
  transcript?: MeetingTranscriptItem[];
  template_outputs?: TemplateOutput[];
  summary?: MeetingSummaryDetail | null;
}

export interface MeetingUpdateResult {
  meeting_id: ServiceId;
  title?: string;
  user_note?: string;
}

export type TemplateSource = "builtin" | "user";

export interface ServiceTemplateSection {
  id?: string;
  title?: string;
  instructions?: string;
  kind?: string;
}

export interface ServiceTemplate {
  id: string;
  name?: string;
  icon?: string;
  meeting_context?: string;
  sections?: ServiceTemplateSection[];
  bound?: boolean;
}

export interface TemplateLists {
  builtin: ServiceTemplate[];
  user: ServiceTemplate[];
}
