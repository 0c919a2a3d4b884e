#include "templates/output_language.hpp"

#include "common/text_util.hpp"

#include <map>

namespace kestova {
namespace {

// Keyed by section id, not by title, and one entry serves each template that uses the id:
// "next_steps" appears in the sales, client and hiring templates alike. A translation therefore
// has to fit all uses of its id.
const std::map<std::string, std::string>& chinese_section_titles() {
  static const std::map<std::string, std::string> m = {
      {"summary", "摘要"},
      {"key_points", "要点"},
      {"decisions", "决策"},
      {"action_items", "待办事项"},
      {"open_questions", "待解决问题"},
      {"follow_up", "后续跟进"},
      {"cleaned_up_notes", "整理后的笔记"},
      {"important_points", "重要事项"},
      {"tasks", "任务"},
      {"questions", "问题"},
      {"customer_background", "客户背景"},
      {"pain_points_and_needs", "痛点与需求"},
      {"current_workflow", "当前工作流程"},
      {"buying_signals", "购买信号"},
      {"questions_or_concerns", "疑问或顾虑"},
      {"useful_quotes", "有用的原话"},
      {"next_steps", "下一步"},
      {"deal_status", "交易状态"},
      {"customer_priorities", "客户优先事项"},
      {"objections_and_concerns", "异议与顾虑"},
      {"budget_and_timeline", "预算与时间线"},
      {"stakeholders_and_decision_process", "相关方与决策流程"},
      {"commitments", "承诺"},
      {"follow_up_message_draft", "跟进消息草稿"},
      {"account_status", "客户账户状态"},
      {"customer_needs", "客户需求"},
      {"risks", "风险与阻碍"},
      {"customer_status", "客户状态"},
      {"feedback", "反馈"},
      {"issues_and_risks", "问题与风险"},
      {"adoption_and_usage", "采用与使用情况"},
      {"expansion_opportunities", "拓展机会"},
      {"business_goal", "业务目标"},
      {"current_process", "当前流程"},
      {"confirmed_requirements", "已确认的需求"},
      {"hidden_needs", "隐性需求或隐含要求"},
      {"constraints", "约束条件"},
      {"decision_criteria", "决策标准"},
      {"project_status", "项目状态"},
      {"progress_updates", "进展更新"},
      {"roadblocks_and_risks", "障碍与风险"},
      {"upcoming_tasks_and_milestones", "近期任务与里程碑"},
      {"owners_and_responsibilities", "负责人与职责"},
      {"project_goals", "项目目标"},
      {"scope", "范围"},
      {"stakeholders", "相关方"},
      {"timeline_and_milestones", "时间线与里程碑"},
      {"risks_and_assumptions", "风险与假设"},
      {"ways_of_working", "工作方式"},
      {"immediate_next_steps", "近期下一步"},
      {"what_happened", "事件经过"},
      {"impact", "影响"},
      {"root_causes", "根本原因"},
      {"discussion_and_findings", "讨论与发现"},
      {"corrective_actions", "纠正措施"},
      {"prevention_measures", "预防措施"},
      {"owners_and_deadlines", "负责人与截止时间"},
      {"updates", "进展"},
      {"todays_focus", "今日重点"},
      {"blockers", "阻碍"},
      {"announcements", "公告"},
      {"progress_review", "进展回顾"},
      {"key_achievements", "主要成果"},
      {"challenges_and_risks", "挑战与风险"},
      {"priorities_for_next_week", "下周优先事项"},
      {"top_of_mind", "当前关注"},
      {"updates_and_wins", "进展与成绩"},
      {"challenges_and_blockers", "挑战与阻碍"},
      {"support_needed", "所需支持"},
      {"next_milestone", "下一个里程碑"},
      {"candidate_background", "候选人背景"},
      {"skills_and_experience", "技能与经验"},
      {"motivation_and_fit", "动机与匹配度"},
      {"concerns_or_risks", "顾虑或风险"},
      {"availability_and_compensation", "到岗时间与薪酬"},
      {"recommendation", "建议"},
      {"main_ideas", "主要观点"},
      {"key_concepts", "关键概念"},
      {"useful_examples", "有用的示例"},
      {"practical_takeaways", "实用收获"},
      {"things_to_try", "值得尝试的事"},
  };
  return m;
}

const std::map<std::string, std::string>& chinese_template_names() {
  static const std::map<std::string, std::string> m = {
      {"general", "通用会议"},
      {"quick_notes", "快速笔记"},
      {"one_to_one", "一对一"},
      {"account_management", "客户管理"},
      {"customer_discovery", "客户探索"},
      {"sales_follow_up", "销售跟进"},
      {"customer_success", "客户成功"},
      {"client_requirement", "客户需求会议"},
      {"project_sync", "项目同步"},
      {"project_kickoff", "项目启动会"},
      {"issue_review", "问题复盘"},
      {"hiring", "招聘面试"},
      {"stand_up", "站会"},
      {"weekly_team", "团队周会"},
      {"learning_notes", "学习笔记"},
  };
  return m;
}

// Accepts "zh" alone or followed by a hyphen or underscore, so "zh-CN" and "ZH_tw" match while
// "zho" and an empty code don't. The separator is part of the prefix so that longer codes starting
// with the same letters aren't taken for Chinese. Regional variants all get the same Simplified
// wording.
bool chinese(std::string_view language) {
  const std::string code = to_lower(trim(language));
  return code == "zh" || code.starts_with("zh-") || code.starts_with("zh_");
}

std::string chinese_or(const std::map<std::string, std::string>& table, const std::string& id,
                       const std::string& english) {
  const auto it = table.find(id);
  // A missing id falls back to the English text, so a section added to the catalogue without an
  // entry here still gets a title.
  return it == table.end() ? english : it->second;
}

}  // namespace

std::string section_title_in(const NoteTemplate& t, const TemplateSection& section, std::string_view language) {
  // Without the source test, a user's section with id "summary" and title "Recap" would come out
  // as "摘要", because users may supply their own section ids.
  if (t.source != "builtin" || !chinese(language)) return section.title;
  return chinese_or(chinese_section_titles(), section.id, section.title);
}

std::string template_name_in(const NoteTemplate& t, std::string_view language) {
  if (t.source != "builtin" || !chinese(language)) return t.name;
  return chinese_or(chinese_template_names(), t.id, t.name);
}

const FollowUpPhrases& follow_up_phrases_in(std::string_view language) {
  // Both sets are static, so the returned reference stays valid for the rest of the program. The
  // English thanks ends in a space to part it from a following sentence; the Chinese one ends in a
  // full-width stop and needs none.
  static const FollowUpPhrases english{"Hi all,", "Thank you for the meeting. ", "Next steps:", "Best regards"};
  static const FollowUpPhrases chinese_phrases{"大家好，", "感谢参加本次会议。", "下一步：", "此致"};
  return chinese(language) ? chinese_phrases : english;
}

const NotePhrases& note_phrases_in(std::string_view language) {
  static const NotePhrases english{"No decisions were recorded.",
                                   "No action items with an owner were recorded.",
                                   "No risks or concerns were raised.",
                                   "No open questions were raised.",
                                   "No further follow-up was discussed.",
                                   "Nothing more was said on this.",
                                   "",
                                   "We"};
  static const NotePhrases chinese_phrases{
      "未记录到决策。",       "未记录到有负责人的待办事项。", "未提到风险或顾虑。",         "未提出待解决的问题。",
      "未讨论其他后续跟进。", "会议中未进一步谈及此项。",     "内容保留会议中所用的语言。", "我们"};
  return chinese(language) ? chinese_phrases : english;
}

}  // namespace kestova
