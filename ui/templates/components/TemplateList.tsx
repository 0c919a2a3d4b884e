// The manager's list face: the tabs (with the service), the search, "New template", the user's
// templates and the built-in ones by category.
import { SearchIcon, PlusIcon } from "../../window/components/icons";
import { t } from "../../strings/i18n";
import { groupByCategory, searchTemplates } from "../templateLists";
import { useTemplateManager } from "../templateHooks";
import { templateManager } from "../templates";
import type { TemplateTab } from "../templateService";
import { TemplateRow } from "./TemplateRow";

const TABS: [TemplateTab, string][] = [
  ["installed", "templates.inUse"],
  ["market", "templates.market"],
];

function Tabs() {
  const tab = useTemplateManager((state) => state.tab);
  return (
    <div className="templates-tabs" role="tablist" aria-label={t("templates.managerTitle")}>
      {TABS.map(([id, key]) => (
        <button
          key={id}
          type="button"
          role="tab"
          aria-selected={tab === id}
          className={tab === id ? "templates-tab templates-tab-active" : "templates-tab"}
          data-testid={`template-tab-${id}`}
          onClick={() => void templateManager.chooseTab(id)}
        >
          {t(key)}
        </button>
      ))}
    </div>
  );
}

export function TemplateList() {
  const fromService = useTemplateManager((state) => state.fromService);
  const search = useTemplateManager((state) => state.search);
  const builtin = useTemplateManager((state) => state.lists.builtin);
  const loading = useTemplateManager((state) => state.loading);
  const user = searchTemplates(templateManager.userList(), search);
  const groups = groupByCategory(searchTemplates(builtin, search));
  return (
    <div className="ui-modal-body templates-body" data-testid="template-list" aria-busy={loading}>
      {fromService && <Tabs />}
      <div className="templates-toolbar">
        <label className="shell-search templates-search">
          <SearchIcon />
          <input
            className="ui-input"
            type="search"
            placeholder={t("templates.searchTemplates")}
            aria-label={t("templates.searchTemplates")}
            value={search}
            data-testid="template-search"
            onChange={(event) => templateManager.setSearch(event.target.value)}
          />
        </label>
        <button
          type="button"
          className="templates-new"
          data-testid="template-new"
          onClick={() => void templateManager.createTemplate()}
        >
          <PlusIcon />
          {t("templates.newTemplate")}
        </button>
      </div>
      {user.length > 0 && (
        <section className="templates-group" data-testid="template-group-user">
          <h3 className="ui-micro templates-group-label">{t("templates.myTemplates")}</h3>
          {user.map((template) => (
            <TemplateRow key={template.id} template={template} />
          ))}
        </section>
      )}
      {groups.map((group) => (
        <section key={group.category} className="templates-group" data-testid={`template-group-${group.category}`}>
          <h3 className="ui-micro templates-group-label">{t(`templates.categories.${group.category}`)}</h3>
          {group.templates.map((template) => (
            <TemplateRow key={template.id} template={template} />
          ))}
        </section>
      ))}
    </div>
  );
}
