// The lists the screens show: the local lists (catalogue and the user's own templates), the
// manager's user list, search, grouping by category, and looking a template up by id.
import { BUILTIN_TEMPLATES, findBuiltinTemplate } from "./catalogue";
import { templateName } from "./templateText";
import {
  DEFAULT_TEMPLATE_ID,
  TEMPLATE_CATEGORIES,
  type NoteTemplate,
  type TemplateCategory,
  type TemplateLists,
} from "./templateTypes";

/** Without the service: the catalogue and the user's own templates, all installed. */
export function localLists(userTemplates: NoteTemplate[]): TemplateLists {
  return {
    builtin: BUILTIN_TEMPLATES.map((template) => ({ ...template, bound: true })),
    user: userTemplates.map((template) => ({ ...template, bound: true })),
  };
}

/**
 * The manager's user list: the local templates the service does not know, then the service's
 * user templates. Without the service the lists already are the local ones.
 */
export function managerUserList(
  lists: TemplateLists,
  userTemplates: NoteTemplate[],
  fromService: boolean,
): NoteTemplate[] {
  if (!fromService) return lists.user;
  const known = new Set(lists.user.map((template) => template.id));
  return [...userTemplates.filter((template) => !known.has(template.id)), ...lists.user];
}

/** Templates whose display name contains the query, ignoring case; a blank query keeps all. */
export function searchTemplates(templates: NoteTemplate[], query: string): NoteTemplate[] {
  const wanted = query.trim().toLowerCase();
  if (!wanted) return templates;
  return templates.filter((template) => templateName(template).toLowerCase().includes(wanted));
}

export interface CategoryGroup {
  category: TemplateCategory;
  templates: NoteTemplate[];
}

/** Built-in templates by category in catalogue order; empty groups and other categories are left out. */
export function groupByCategory(templates: NoteTemplate[]): CategoryGroup[] {
  return TEMPLATE_CATEGORIES.map((category) => ({
    category,
    templates: templates.filter((template) => template.category === category),
  })).filter((group) => group.templates.length > 0);
}

/**
 * The template with this id: built-in, one of the user's own, or one the service listed; any
 * other id (a deleted user template, say) gives the default template.
 */
export function findTemplate(
  id: string | undefined,
  userTemplates: NoteTemplate[],
  listed: NoteTemplate[] = [],
): NoteTemplate {
  const found =
    (id &&
      (findBuiltinTemplate(id) ??
        userTemplates.find((template) => template.id === id) ??
        listed.find((template) => template.id === id))) ||
    undefined;
  return found ?? (findBuiltinTemplate(DEFAULT_TEMPLATE_ID) as NoteTemplate);
}
