/*
 * Builds the built-in templates once, on first use, and answers lookups and JSON conversion. The
 * chain runs from builtin_templates through make_catalogue to builtin for a template and section
 * for its parts, where instructions come from a small table or are made from the title. The
 * finished list is constant and lives until the program ends, which is why find_builtin_template
 * can hand out plain pointers into it. The kind check and template_json also serve templates that
 * users create, so a change to either reaches beyond the catalogue.
 */
#include "templates/template_catalogue.hpp"

#include <algorithm>
#include <map>

namespace kestova {
namespace {

// Instructions written out for the sections where a generic sentence would say too little.
const std::map<std::string, std::string>& written_instructions() {
  // Looked up by section id, so an entry applies in each template that uses the id: rewording
  // "decisions" changes the general, project sync, issue and weekly team templates together. As a
  // function-local static the map is built at the first call, whatever the order in which globals
  // elsewhere are initialised.
  static const std::map<std::string, std::string> m = {
      {"summary", "Briefly summarize what the meeting was about."},
      {"key_points", "Capture the most important discussion points."},
      {"decisions", "List any decisions made during the meeting."},
      {"action_items", "List next steps, owners, and deadlines if mentioned."},
      {"open_questions", "Capture unresolved issues or questions."},
      {"follow_up", "Suggest what should happen next."},
      {"cleaned_up_notes", "Rewrite the note in a clearer and more structured way."},
      {"hidden_needs", "Capture needs implied by the discussion but not fully confirmed."},
      {"follow_up_message_draft", "Draft a short follow-up message based on the meeting."},
      {"recommendation", "Suggest whether to move forward, reject, or assess further."},
      {"owners_and_deadlines", "List who is responsible for each action and by when."},
  };
  return m;
}

// Takes id, kind and then title, while TemplateSection stores id, title, kind. All are strings, so
// swapped arguments still compile, and nothing here checks the kind against valid_section_kind.
// With id "buying_signals", which has no written entry, the title "Buying Signals" gives "Capture
// the buying signals."; with "summary" the written sentence wins and the title plays no part in
// the instructions.
TemplateSection section(const std::string& id, const std::string& kind, const std::string& title) {
  const auto& written = written_instructions();
  auto it = written.find(id);
  std::string lower = title;
  // The unsigned char parameter matters because std::tolower has undefined behaviour for most
  // negative values, which a plain char can hold for bytes of 128 and above. The work goes byte by
  // byte, which suits the ASCII titles of the catalogue but wouldn't lowercase accented letters in
  // UTF-8.
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return TemplateSection{id, title, kind, it != written.end() ? it->second : "Capture the " + lower + "."};
}

// Fixes the source to "builtin", the value that section_title_in and template_name_in test before
// translating and that makes find_template choose the catalogue over the database.
NoteTemplate builtin(std::string id, std::string icon, std::string name, std::string category, std::string context,
                     std::vector<TemplateSection> sections) {
  // Aggregate initialisation fills NoteTemplate in declaration order, with name before icon, while
  // the parameters have icon before name. A field added to or moved in the struct has to be
  // matched here, since neighbouring strings would otherwise swap without a compile error.
  return NoteTemplate{std::move(id),       "builtin",          std::move(name),    std::move(icon),
                      std::move(category), std::move(context), std::move(sections)};
}

// Template ids act as keys outside this list: installed state is stored under them in
// template_bindings, and the Chinese names are found by them. Renaming one loses a user's earlier
// uninstall, since template_bound answers true when no row matches, and makes the name fall back
// to English. Ids must also be unique, because find_builtin_template stops at the first match.
std::vector<NoteTemplate> make_catalogue() {
  // Order counts at both levels: template_lists walks the templates as listed, and template_json
  // emits sections in the order given. Sections of one template may share a kind, as "Open
  // Questions" and "Follow-up" do with "followUp" in the general template, so the id and not the
  // kind tells them apart. A summary section isn't required: "stand_up" has none.
  return {
      builtin("general", "✨", "General Meeting", "general",
              "I attended a general work meeting. Please summarize the discussion clearly, capture the key points, "
              "decisions, action items, open questions, and any follow-up needed.",
              {section("summary", "summary", "Summary"), section("key_points", "keyPoints", "Key Points"),
               section("decisions", "decisions", "Decisions"), section("action_items", "actionItems", "Action Items"),
               section("open_questions", "followUp", "Open Questions"), section("follow_up", "followUp", "Follow-up")}),
      builtin("quick_notes", "📝", "Quick Notes", "general",
              "I created a quick work note. Please clean up the content, keep it concise, and extract any useful "
              "points, tasks, questions, or follow-up items.",
              {section("cleaned_up_notes", "summary", "Cleaned-up Notes"),
               section("important_points", "keyPoints", "Important Points"), section("tasks", "actionItems", "Tasks"),
               section("questions", "followUp", "Questions")}),
      builtin(
          "customer_discovery", "💵", "Customer Discovery", "sales_customer",
          "I had a call with a potential customer. Focus on their business, needs, pain points, buying signals, and "
          "follow-up opportunities — not my pitch.",
          {section("customer_background", "summary", "Customer Background"),
           section("pain_points_and_needs", "keyPoints", "Pain Points and Needs"),
           section("current_workflow", "keyPoints", "Current Workflow"),
           section("buying_signals", "keyPoints", "Buying Signals"),
           section("questions_or_concerns", "risks", "Questions or Concerns"),
           section("useful_quotes", "keyPoints", "Useful Quotes"), section("next_steps", "actionItems", "Next Steps")}),
      builtin("sales_follow_up", "📈", "Sales Follow-up", "sales_customer",
              "I had a sales follow-up meeting. Focus on deal progress, priorities, objections, budget, timeline, "
              "stakeholders, commitments, and next actions.",
              {section("deal_status", "summary", "Deal Status"),
               section("customer_priorities", "keyPoints", "Customer Priorities"),
               section("objections_and_concerns", "risks", "Objections and Concerns"),
               section("budget_and_timeline", "keyPoints", "Budget and Timeline"),
               section("stakeholders_and_decision_process", "keyPoints", "Stakeholders and Decision Process"),
               section("commitments", "decisions", "Commitments"), section("next_steps", "actionItems", "Next Steps"),
               section("follow_up_message_draft", "followUp", "Follow-up Message Draft")}),
      builtin(
          "account_management", "💼", "Account Management", "sales_customer",
          "I had an account management or customer success check-in. Please make account health, customer needs, "
          "risks, ownership, and next actions clear.",
          {section("account_status", "summary", "Account Status"),
           section("customer_needs", "keyPoints", "Customer Needs"), section("risks", "risks", "Risks and Blockers"),
           section("action_items", "actionItems", "Action Items")}),
      builtin("customer_success", "💚", "Customer Success", "sales_customer",
              "I had a customer success check-in. Focus on experience, adoption, issues, feedback, risks, expansion "
              "opportunities, and follow-up actions.",
              {section("customer_status", "summary", "Customer Status"), section("feedback", "keyPoints", "Feedback"),
               section("issues_and_risks", "risks", "Issues and Risks"),
               section("adoption_and_usage", "keyPoints", "Adoption and Usage"),
               section("expansion_opportunities", "keyPoints", "Expansion Opportunities"),
               section("action_items", "actionItems", "Action Items"),
               section("follow_up_message_draft", "followUp", "Follow-up Message Draft")}),
      builtin("client_requirement", "📋", "Client Requirement Meeting", "sales_customer",
              "I attended a client requirement meeting. Focus on goals, current process, confirmed vs implied "
              "requirements, constraints, and next steps.",
              {section("business_goal", "summary", "Business Goal"),
               section("current_process", "keyPoints", "Current Process"),
               section("confirmed_requirements", "keyPoints", "Confirmed Requirements"),
               section("hidden_needs", "keyPoints", "Hidden Needs or Implied Requirements"),
               section("constraints", "risks", "Constraints"),
               section("decision_criteria", "keyPoints", "Decision Criteria"),
               section("open_questions", "followUp", "Open Questions"),
               section("next_steps", "actionItems", "Next Steps")}),
      builtin("project_sync", "🛠️", "Project Sync", "project_delivery",
              "I participated in a project sync. Capture status, progress, blockers, decisions, owners, deadlines, and "
              "next steps clearly.",
              {section("project_status", "summary", "Project Status"),
               section("progress_updates", "keyPoints", "Progress Updates"),
               section("roadblocks_and_risks", "risks", "Roadblocks and Risks"),
               section("decisions", "decisions", "Decisions"),
               section("upcoming_tasks_and_milestones", "keyPoints", "Upcoming Tasks and Milestones"),
               section("owners_and_responsibilities", "keyPoints", "Owners and Responsibilities"),
               section("action_items", "actionItems", "Action Items")}),
      builtin("project_kickoff", "🚀", "Project Kick-off", "project_delivery",
              "I attended a project kick-off. Capture goals, scope, stakeholders, timeline, risks, ways of working, "
              "and immediate next steps.",
              {section("project_goals", "summary", "Project Goals"), section("scope", "keyPoints", "Scope"),
               section("stakeholders", "keyPoints", "Stakeholders"),
               section("timeline_and_milestones", "keyPoints", "Timeline and Milestones"),
               section("risks_and_assumptions", "risks", "Risks and Assumptions"),
               section("ways_of_working", "keyPoints", "Ways of Working"),
               section("immediate_next_steps", "actionItems", "Immediate Next Steps")}),
      builtin("issue_review", "🔍", "Issue Review", "project_delivery",
              "I attended an issue or incident review. Focus on what happened, impact, root causes, decisions, "
              "corrective actions, and prevention.",
              {section("what_happened", "summary", "What Happened"), section("impact", "keyPoints", "Impact"),
               section("root_causes", "keyPoints", "Root Causes"),
               section("discussion_and_findings", "keyPoints", "Discussion and Findings"),
               section("decisions", "decisions", "Decisions"),
               section("corrective_actions", "actionItems", "Corrective Actions"),
               section("prevention_measures", "keyPoints", "Prevention Measures"),
               section("owners_and_deadlines", "actionItems", "Owners and Deadlines")}),
      builtin("stand_up", "🧍", "Stand-up", "team_management",
              "I attended a daily stand-up. Keep notes short: progress, today's focus, blockers, and immediate action "
              "items.",
              {section("updates", "keyPoints", "Updates"), section("todays_focus", "keyPoints", "Today's Focus"),
               section("blockers", "risks", "Blockers"), section("action_items", "actionItems", "Action Items")}),
      builtin("weekly_team", "🗓️", "Weekly Team Meeting", "team_management",
              "I attended a weekly team meeting. Capture updates, achievements, risks, priorities, decisions, and "
              "action items.",
              {section("announcements", "keyPoints", "Announcements"),
               section("progress_review", "summary", "Progress Review"),
               section("key_achievements", "keyPoints", "Key Achievements"),
               section("challenges_and_risks", "risks", "Challenges and Risks"),
               section("priorities_for_next_week", "keyPoints", "Priorities for Next Week"),
               section("decisions", "decisions", "Decisions"), section("action_items", "actionItems", "Action Items")}),
      builtin("one_to_one", "👥", "1 to 1", "team_management",
              "I had a 1:1 meeting with someone on my team. Please capture immediate priorities, progress, challenges, "
              "feedback, support needed, and next milestones.",
              {section("top_of_mind", "summary", "Top of Mind"),
               section("updates_and_wins", "keyPoints", "Updates and Wins"),
               section("challenges_and_blockers", "risks", "Challenges and Blockers"),
               section("feedback", "keyPoints", "Feedback"), section("support_needed", "keyPoints", "Support Needed"),
               section("next_milestone", "actionItems", "Next Milestone")}),
      builtin("hiring", "💼", "Hiring Interview", "hiring_people",
              "I interviewed a job candidate. Capture background, skills, motivation, fit, concerns, availability if "
              "mentioned, and a clear recommendation.",
              {section("candidate_background", "summary", "Candidate Background"),
               section("skills_and_experience", "keyPoints", "Skills and Experience"),
               section("motivation_and_fit", "keyPoints", "Motivation and Fit"),
               section("concerns_or_risks", "risks", "Concerns or Risks"),
               section("availability_and_compensation", "keyPoints", "Availability and Compensation"),
               section("recommendation", "decisions", "Recommendation"),
               section("next_steps", "actionItems", "Next Steps")}),
      builtin("learning_notes", "🎓", "Learning Notes", "learning_external",
              "I am learning from a session, video, or training. Capture main ideas, key concepts, examples, practical "
              "takeaways, and things to try.",
              {section("main_ideas", "summary", "Main Ideas"), section("key_concepts", "keyPoints", "Key Concepts"),
               section("useful_examples", "keyPoints", "Useful Examples"),
               section("practical_takeaways", "actionItems", "Practical Takeaways"),
               section("questions", "followUp", "Questions"), section("things_to_try", "followUp", "Things to Try")}),
  };
}

}  // namespace

const std::vector<NoteTemplate>& builtin_templates() {
  // C++ guarantees that a function-local static is initialised once even when several threads
  // arrive together, and the const vector can then be read without a lock. Since it never grows,
  // the addresses of its elements stay stable.
  static const std::vector<NoteTemplate> catalogue = make_catalogue();
  return catalogue;
}

// Compares ids exactly, case included, and returns null for an unknown one, so callers have to
// test the result before use. The pointer refers to the shared catalogue, and the caller doesn't
// own it.
const NoteTemplate* find_builtin_template(const std::string& id) {
  // The loop variable is a reference so that &t is the address of the catalogue's own element;
  // with a copy, the pointer would dangle as soon as the function returned.
  for (const auto& t : builtin_templates())
    if (t.id == id) return &t;
  return nullptr;
}

// The create route refuses a section when this answers false, so a new kind has to be listed here
// before user templates can use it. The match is exact: "keyPoints" passes, while "keypoints",
// "key_points" and an empty string don't.
bool valid_section_kind(const std::string& kind) {
  static const std::vector<std::string> kinds = {"summary",     "keyPoints", "decisions",
                                                 "actionItems", "risks",     "followUp"};
  return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

// Installed state comes in as an argument because it belongs to a user and not to the template:
// the same built-in one may be bound for one user and unbound for another.
nlohmann::json template_json(const NoteTemplate& t, bool bound) {
  // Starting from an explicit array makes a template without sections come out as [], whereas a
  // default-constructed json value would be null.
  nlohmann::json sections = nlohmann::json::array();
  // nlohmann::json turns a braced list into an object when each element is a pair starting with a
  // string. A bare value added among these pairs would turn the whole section into an array.
  for (const auto& s : t.sections)
    sections.push_back({{"id", s.id}, {"title", s.title}, {"kind", s.kind}, {"instructions", s.instructions}});
  nlohmann::json out = {{"id", t.id},
                        {"source", t.source},
                        {"name", t.name},
                        {"icon", t.icon},
                        {"meeting_context", t.meeting_context},
                        {"sections", sections},
                        {"bound", bound}};
  // User templates carry an empty category, as read_user_template sets it, so for them the key is
  // left out altogether and a client has to treat it as optional.
  if (!t.category.empty()) out["category"] = t.category;
  return out;
}

}  // namespace kestova
