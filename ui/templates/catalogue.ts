// The fifteen built-in templates. Their names, meeting contexts, section titles and
// instructions live in the string tables under keys made from the camel-case form of each id.
import type { NoteTemplate, SectionKind, TemplateCategory, TemplateSection } from "./templateTypes";

/** "follow_up_message_draft" → "followUpMessageDraft". */
export function camelCaseId(id: string): string {
  return id.replace(/_([a-z0-9])/g, (_, letter: string) => letter.toUpperCase());
}

// The one section whose texts are not filed under its own id.
const SECTION_TEXT_KEYS: Record<string, Record<string, string>> = {
  account_management: { risks: "risksBlockers" },
};

function builtin(
  id: string,
  icon: string,
  category: TemplateCategory,
  sections: [string, SectionKind][],
): NoteTemplate {
  const key = camelCaseId(id);
  return {
    id,
    icon,
    nameKey: `templates.names.${key}`,
    author: "builtin",
    category,
    meetingContextKey: `templates.context.${key}`,
    sections: sections.map(([sectionId, kind]): TemplateSection => {
      const textKey = SECTION_TEXT_KEYS[id]?.[sectionId] ?? camelCaseId(sectionId);
      return {
        id: sectionId,
        titleKey: `templates.sections.${textKey}`,
        kind,
        instructionsKey: `templates.instructions.${textKey}`,
      };
    }),
  };
}

export const BUILTIN_TEMPLATES: readonly NoteTemplate[] = [
  builtin("general", "✨", "general", [
    ["summary", "summary"],
    ["key_points", "keyPoints"],
    ["decisions", "decisions"],
    ["action_items", "actionItems"],
    ["open_questions", "followUp"],
    ["follow_up", "followUp"],
  ]),
  builtin("quick_notes", "📝", "general", [
    ["cleaned_up_notes", "summary"],
    ["important_points", "keyPoints"],
    ["tasks", "actionItems"],
    ["questions", "followUp"],
  ]),
  builtin("customer_discovery", "💵", "sales_customer", [
    ["customer_background", "summary"],
    ["pain_points_and_needs", "keyPoints"],
    ["current_workflow", "keyPoints"],
    ["buying_signals", "keyPoints"],
    ["questions_or_concerns", "risks"],
    ["useful_quotes", "keyPoints"],
    ["next_steps", "actionItems"],
  ]),
  builtin("sales_follow_up", "📈", "sales_customer", [
    ["deal_status", "summary"],
    ["customer_priorities", "keyPoints"],
    ["objections_and_concerns", "risks"],
    ["budget_and_timeline", "keyPoints"],
    ["stakeholders_and_decision_process", "keyPoints"],
    ["commitments", "decisions"],
    ["next_steps", "actionItems"],
    ["follow_up_message_draft", "followUp"],
  ]),
  builtin("account_management", "💼", "sales_customer", [
    ["account_status", "summary"],
    ["customer_needs", "keyPoints"],
    ["risks", "risks"],
    ["action_items", "actionItems"],
  ]),
  builtin("customer_success", "💚", "sales_customer", [
    ["customer_status", "summary"],
    ["feedback", "keyPoints"],
    ["issues_and_risks", "risks"],
    ["adoption_and_usage", "keyPoints"],
    ["expansion_opportunities", "keyPoints"],
    ["action_items", "actionItems"],
    ["follow_up_message_draft", "followUp"],
  ]),
  builtin("client_requirement", "📋", "sales_customer", [
    ["business_goal", "summary"],
    ["current_process", "keyPoints"],
    ["confirmed_requirements", "keyPoints"],
    ["hidden_needs", "keyPoints"],
    ["constraints", "risks"],
    ["decision_criteria", "keyPoints"],
    ["open_questions", "followUp"],
    ["next_steps", "actionItems"],
  ]),
  builtin("project_sync", "🛠️", "project_delivery", [
    ["project_status", "summary"],
    ["progress_updates", "keyPoints"],
    ["roadblocks_and_risks", "risks"],
    ["decisions", "decisions"],
    ["upcoming_tasks_and_milestones", "keyPoints"],
    ["owners_and_responsibilities", "keyPoints"],
    ["action_items", "actionItems"],
  ]),
  builtin("project_kickoff", "🚀", "project_delivery", [
    ["project_goals", "summary"],
    ["scope", "keyPoints"],
    ["stakeholders", "keyPoints"],
    ["timeline_and_milestones", "keyPoints"],
    ["risks_and_assumptions", "risks"],
    ["ways_of_working", "keyPoints"],
    ["immediate_next_steps", "actionItems"],
  ]),
  builtin("issue_review", "🔍", "project_delivery", [
    ["what_happened", "summary"],
    ["impact", "keyPoints"],
    ["root_causes", "keyPoints"],
    ["discussion_and_findings", "keyPoints"],
    ["decisions", "decisions"],
    ["corrective_actions", "actionItems"],
    ["prevention_measures", "keyPoints"],
    ["owners_and_deadlines", "actionItems"],
  ]),
  builtin("stand_up", "🧍", "team_management", [
    ["updates", "keyPoints"],
    ["todays_focus", "keyPoints"],
    ["blockers", "risks"],
    ["action_items", "actionItems"],
  ]),
  builtin("weekly_team", "🗓️", "team_management", [
    ["announcements", "keyPoints"],
    ["progress_review", "summary"],
    ["key_achievements", "keyPoints"],
    ["challenges_and_risks", "risks"],
    ["priorities_for_next_week", "keyPoints"],
    ["decisions", "decisions"],
    ["action_items", "actionItems"],
  ]),
  builtin("one_to_one", "👥", "team_management", [
    ["top_of_mind", "summary"],
    ["updates_and_wins", "keyPoints"],
    ["challenges_and_blockers", "risks"],
    ["feedback", "keyPoints"],
    ["support_needed", "keyPoints"],
    ["next_milestone", "actionItems"],
  ]),
  builtin("hiring", "💼", "hiring_people", [
    ["candidate_background", "summary"],
    ["skills_and_experience", "keyPoints"],
    ["motivation_and_fit", "keyPoints"],
    ["concerns_or_risks", "risks"],
    ["availability_and_compensation", "keyPoints"],
    ["recommendation", "decisions"],
    ["next_steps", "actionItems"],
  ]),
  builtin("learning_notes", "🎓", "learning_external", [
    ["main_ideas", "summary"],
    ["key_concepts", "keyPoints"],
    ["useful_examples", "keyPoints"],
    ["practical_takeaways", "actionItems"],
    ["questions", "followUp"],
    ["things_to_try", "followUp"],
  ]),
];

export function findBuiltinTemplate(id: string): NoteTemplate | undefined {
  return BUILTIN_TEMPLATES.find((template) => template.id === id);
}
