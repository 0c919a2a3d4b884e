// The side menu's search results: per note its title, when it was, and the snippet with the
// matching words marked; the selected row follows the arrow keys of the search field.
import type { ReactNode } from "react";
import type { SearchResult } from "../../search/searchResults";
import type { Snippet } from "../../search/snippet";
import { t } from "../../strings/i18n";
import { supplementaryText } from "../../strings/supplementaryTexts";
import { useLocale } from "../../window/hooks";
import { noteRowTime } from "../dates";

const KIND_LABEL = {
  title: "searchInTitle",
  notes: "searchInNotes",
  enhanced: "searchInEnhanced",
  transcript: "searchInTranscript",
} as const;

function MarkedSnippet({ snippet }: { snippet: Snippet }) {
  const parts: ReactNode[] = [];
  let at = 0;
  for (const [start, end] of snippet.marks) {
    if (start > at) parts.push(snippet.text.slice(at, start));
    parts.push(<mark key={start}>{snippet.text.slice(start, end)}</mark>);
    at = end;
  }
  parts.push(snippet.text.slice(at));
  return (
    <span className="shell-search-snippet" data-testid="search-snippet">
      {snippet.clippedStart && "…"}
      {parts}
      {snippet.clippedEnd && "…"}
    </span>
  );
}

export interface SearchResultListProps {
  results: readonly SearchResult[];
  loading: boolean;
  selected: number;
  onOpen(result: SearchResult): void;
}

export function searchRowId(index: number): string {
  return `search-result-${index}`;
}

export function SearchResultList({ results, loading, selected, onOpen }: SearchResultListProps) {
  const locale = useLocale();
  if (results.length === 0) {
    return (
      <p className="ui-body shell-history-empty" role="status" data-testid="search-empty">
        {loading ? supplementaryText("searchLoading") : t("sidebar.noMatchingNotes")}
      </p>
    );
  }
  return (
    <div className="shell-history" role="listbox" aria-label={t("common.search")} data-testid="search-results">
      {results.map((result, index) => (
        <div
          key={result.note.id}
          id={searchRowId(index)}
          role="option"
          aria-selected={index === selected}
          className={index === selected ? "shell-search-row shell-history-row-active" : "shell-search-row"}
          data-testid="search-result"
          data-note-id={result.note.id}
          data-kind={result.kind}
          data-line-id={result.line?.id}
          onClick={() => onOpen(result)}
        >
          <span className="shell-search-heading">
            <span className="shell-history-title">{result.note.title}</span>
            <span className="ui-micro shell-history-time">
              {noteRowTime(result.note.meetingDate ?? result.note.createdAt, locale)}
            </span>
          </span>
          <span className="ui-micro shell-search-kind">{supplementaryText(KIND_LABEL[result.kind])}</span>
          <MarkedSnippet snippet={result.snippet} />
          {result.lineSnippet && (
            <>
              <span className="ui-micro shell-search-kind">{supplementaryText("searchInTranscript")}</span>
              <MarkedSnippet snippet={result.lineSnippet} />
            </>
          )}
        </div>
      ))}
    </div>
  );
}
