import { describe, expect, it } from "vitest";
import { t } from "../strings/i18n";
import { BUILTIN_TEMPLATES, findBuiltinTemplate } from "./catalogue";
import { sectionInstructions, sectionTitle, templateMeetingContext, templateName } from "./templateText";

// The catalogue as published: id | icon | name | category | sections "id kind Title"; …
const PUBLISHED = `
general|✨|General Meeting|general|summary summary Summary; key_points keyPoints Key Points; decisions decisions Decisions; action_items actionItems Action Items; open_questions followUp Open Questions; follow_up followUp Follow-up
quick_notes|📝|Quick Notes|general|cleaned_up_notes summary Cleaned-up Notes; important_points keyPoints Important Points; tasks actionItems Tasks; questions followUp Questions
customer_discovery|💵|Customer Discovery|sales_customer|customer_background summary Customer Background; pain_points_and_needs keyPoints Pain Points and Needs; current_workflow keyPoints Current Workflow; buying_signals keyPoints Buying Signals; questions_or_concerns risks Questions or Concerns; useful_quotes keyPoints Useful Quotes; next_steps actionItems Next Steps
sales_follow_up|📈|Sales Follow-up|sales_customer|deal_status summary Deal Status; customer_priorities keyPoints Customer Priorities; objections_and_concerns risks Objections and Concerns; budget_and_timeline keyPoints Budget and Timeline; stakeholders_and_decision_process keyPoints Stakeholders and Decision Process; commitments decisions Commitments; next_steps actionItems Next Steps; follow_up_message_draft followUp Follow-up Message Draft
account_management|💼|Account Management|sales_customer|account_status summary Account Status; customer_needs keyPoints Customer Needs; risks risks Risks and Blockers; action_items actionItems Action Items
customer_success|💚|Customer Success|sales_customer|customer_status summary Customer Status; feedback keyPoints Feedback; issues_and_risks risks Issues and Risks; adoption_and_usage keyPoints Adoption and Usage; expansion_opportunities keyPoints Expansion Opportunities; action_items actionItems Action Items; follow_up_message_draft followUp Follow-up Message Draft
client_requirement|📋|Client Requirement Meeting|sales_customer|business_goal summary Business Goal; current_process keyPoints Current Process; confirmed_requirements keyPoints Confirmed Requirements; hidden_needs keyPoints Hidden Needs or Implied Requirements; constraints risks Constraints; decision_criteria keyPoints Decision Criteria; open_questions followUp Open Questions; next_steps actionItems Next Steps
project_sync|🛠️|Project Sync|project_delivery|project_status summary Project Status; progress_updates keyPoints Progress Updates; roadblocks_and_risks risks Roadblocks and Risks; decisions decisions Decisions; upcoming_tasks_and_milestones keyPoints Upcoming Tasks and Milestones; owners_and_responsibilities keyPoints Owners and Responsibilities; action_items actionItems Action Items
project_kickoff|🚀|Project Kick-off|project_delivery|project_goals summary Project Goals; scope keyPoints Scope; stakeholders keyPoints Stakeholders; timeline_and_milestones keyPoints Timeline and Milestones; risks_and_assumptions risks Risks and Assumptions; ways_of_working keyPoints Ways of Working; immediate_next_steps actionItems Immediate Next Steps
issue_review|🔍|Issue Review|project_delivery|what_happened summary What Happened; impact keyPoints Impact; root_causes keyPoints Root Causes; discussion_and_findings keyPoints Discussion and Findings; decisions decisions Decisions; corrective_actions actionItems Corrective Actions; prevention_measures keyPoints Prevention Measures; owners_and_deadlines actionItems Owners and Deadlines
stand_up|🧍|Stand-up|team_management|updates keyPoints Updates; todays_focus keyPoints Today's Focus; blockers risks Blockers; action_items actionItems Action Items
weekly_team|🗓️|Weekly Team Meeting|team_management|announcements keyPoints Announcements; progress_review summary Progress Review; key_achievements keyPoints Key Achievements; challenges_and_risks risks Challenges and Risks; priorities_for_next_week keyPoints Priorities for Next Week; decisions decisions Decisions; action_items actionItems Action Items
one_to_one|👥|1 to 1|team_management|top_of_mind summary Top of Mind; updates_and_wins keyPoints Updates and Wins; challenges_and_blockers risks Challenges and Blockers; feedback keyPoints Feedback; support_needed keyPoints Support Needed; next_milestone actionItems Next Milestone
hiring|💼|Hiring Interview|hiring_people|candidate_background summary Candidate Background; skills_and_experience keyPoints Skills and Experience; motivation_and_fit keyPoints Motivation and Fit; concerns_or_risks risks Concerns or Risks; availability_and_compensation keyPoints Availability and Compensation; recommendation decisions Recommendation; next_steps actionItems Next Steps
learning_notes|🎓|Learning Notes|learning_external|main_ideas summary Main Ideas; key_concepts keyPoints Key Concepts; useful_examples keyPoints Useful Examples; practical_takeaways actionItems Practical Takeaways; questions followUp Questions; things_to_try followUp Things to Try
`;

const published = PUBLISHED.trim()
  .split("\n")
  .map((line) => {
    const [id, icon, name, category, sections] = line.split("|");
    return {
      id,
      icon,
      name,
      category,
      sections: sections.split("; ").map((entry) => {
        const [sectionId, kind, ...title] = entry.split(" ");
        return { id: sectionId, kind, title: title.join(" ") };
      }),
    };
  });

const CONTEXTS: Record<string, string> = {
  general:
    "I attended a general work meeting. Please summarize the discussion clearly, capture the key points, decisions, action items, open questions, and any follow-up needed.",
  quick_notes:
    "I created a quick work note. Please clean up the content, keep it concise, and extract any useful points, tasks, questions, or follow-up items.",
  customer_discovery:
    "I had a call with a potential customer. Focus on their business, needs, pain points, buying signals, and follow-up opportunities — not my pitch.",
  sales_follow_up:
    "I had a sales follow-up meeting. Focus on deal progress, priorities, objections, budget, timeline, stakeholders, commitments, and next actions.",
  account_management:
    "I had an account management or customer success check-in. Please make account health, customer needs, risks, ownership, and next actions clear.",
  customer_success:
    "I had a customer success check-in. Focus on experience, adoption, issues, feedback, risks, expansion opportunities, and follow-up actions.",
  client_requirement:
    "I attended a client requirement meeting. Focus on goals, current process, confirmed vs implied requirements, constraints, and next steps.",
  project_sync:
    "I participated in a project sync. Capture status, progress, blockers, decisions, owners, deadlines, and next steps clearly.",
  project_kickoff:
    "I attended a project kick-off. Capture goals, scope, stakeholders, timeline, risks, ways of working, and immediate next steps.",
  issue_review:
    "I attended an issue or incident review. Focus on what happened, impact, root causes, decisions, corrective actions, and prevention.",
  stand_up:
    "I attended a daily stand-up. Keep notes short: progress, today's focus, blockers, and immediate action items.",
  weekly_team:
    "I attended a weekly team meeting. Capture updates, achievements, risks, priorities, decisions, and action items.",
  one_to_one:
    "I had a 1:1 meeting with someone on my team. Please capture immediate priorities, progress, challenges, feedback, support needed, and next milestones.",
  hiring:
    "I interviewed a job candidate. Capture background, skills, motivation, fit, concerns, availability if mentioned, and a clear recommendation.",
  learning_notes:
    "I am learning from a session, video, or training. Capture main ideas, key concepts, examples, practical takeaways, and things to try.",
};

const WRITTEN_INSTRUCTIONS: [string, string, string][] = [
  ["general", "summary", "Briefly summarize what the meeting was about."],
  ["general", "key_points", "Capture the most important discussion points."],
  ["general", "decisions", "List any decisions made during the meeting."],
  ["general", "action_items", "List next steps, owners, and deadlines if mentioned."],
  ["general", "open_questions", "Capture unresolved issues or questions."],
  ["general", "follow_up", "Suggest what should happen next."],
  ["quick_notes", "cleaned_up_notes", "Rewrite the note in a clearer and more structured way."],
  ["client_requirement", "hidden_needs", "Capture needs implied by the discussion but not fully confirmed."],
  ["sales_follow_up", "follow_up_message_draft", "Draft a short follow-up message based on the meeting."],
  ["hiring", "recommendation", "Suggest whether to move forward, reject, or assess further."],
  ["issue_review", "owners_and_deadlines", "List who is responsible for each action and by when."],
];

describe("the built-in catalogue", () => {
  it("holds the fifteen published templates in order, with every section, kind and title", () => {
    const shown = BUILTIN_TEMPLATES.map((template) => ({
      id: template.id,
      icon: template.icon,
      name: templateName(template),
      category: template.category,
      sections: template.sections.map((section) => ({
        id: section.id,
        kind: section.kind,
        title: sectionTitle(section),
      })),
    }));
    expect(shown).toEqual(published);
    expect(BUILTIN_TEMPLATES.every((template) => template.author === "builtin")).toBe(true);
  });

  it.each(Object.entries(CONTEXTS))("%s has its published meeting context", (id, context) => {
    expect(templateMeetingContext(findBuiltinTemplate(id)!)).toBe(context);
  });

  it.each(WRITTEN_INSTRUCTIONS)("%s › %s has its published instruction", (id, sectionId, instruction) => {
    const section = findBuiltinTemplate(id)!.sections.find((candidate) => candidate.id === sectionId)!;
    expect(sectionInstructions(section)).toBe(instruction);
  });

  it("files the risks of Account Management under risksBlockers", () => {
    const risks = findBuiltinTemplate("account_management")!.sections.find((section) => section.id === "risks")!;
    expect([risks.titleKey, risks.instructionsKey]).toEqual([
      "templates.sections.risksBlockers",
      "templates.instructions.risksBlockers",
    ]);
  });

  it("finds every name, context, title and instruction in both tables as one imperative sentence", () => {
    const keys = BUILTIN_TEMPLATES.flatMap((template) => [
      template.nameKey!,
      template.meetingContextKey!,
      ...template.sections.flatMap((section) => [section.titleKey!, section.instructionsKey!]),
    ]);
    const missing = keys.filter((key) => t(key, undefined, "zh") === key || t(key, undefined, "en") === key);
    expect(missing).toEqual([]);
    const instructions = BUILTIN_TEMPLATES.flatMap((template) => template.sections.map(sectionInstructions));
    expect(instructions.filter((text) => !/^[A-Z].*\.$/.test(text))).toEqual([]);
  });
});
