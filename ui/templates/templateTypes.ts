// The note template record: which sections generation writes, what kind of content each holds
// and the instruction for it, plus a short description of the meeting. Built-in templates name
// their texts by string-table keys; user templates and templates from the service carry texts.

export type SectionKind = "summary" | "keyPoints" | "decisions" | "actionItems" | "risks" | "followUp";

export const SECTION_KINDS: readonly SectionKind[] = [
  "summary",
  "keyPoints",
  "decisions",
  "actionItems",
  "risks",
  "followUp",
];

export type TemplateCategory =
  | "general"
  | "sales_customer"
  | "project_delivery"
  | "team_management"
  | "hiring_people"
  | "learning_external"
  | "ecosystem";

/** The categories the manager shows, in this order; anything else is "other" and not shown. */
export const TEMPLATE_CATEGORIES: readonly TemplateCategory[] = [
  "general",
  "sales_customer",
  "project_delivery",
  "team_management",
  "hiring_people",
  "learning_external",
  "ecosystem",
];

export interface TemplateSection {
  id: string;
  titleKey?: string;
  title?: string;
  kind: SectionKind;
  instructionsKey?: string;
  instructions?: string;
}

export type TemplateAuthor = "builtin" | "user";

export interface NoteTemplate {
  id: string;
  icon: string;
  nameKey?: string;
  name?: string;
  author: TemplateAuthor;
  category?: TemplateCategory;
  meetingContextKey?: string;
  meetingContext?: string;
  sections: TemplateSection[];
  /** Installed on the user's account. */
  bound?: boolean;
  isFavorite?: boolean;
}

/** Built-in and user templates as one list answers them. */
export interface TemplateLists {
  builtin: NoteTemplate[];
  user: NoteTemplate[];
}

export const DEFAULT_TEMPLATE_ID = "general";
