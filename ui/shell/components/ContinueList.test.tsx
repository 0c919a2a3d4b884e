import { act } from "react";
import { createRoot, type Root } from "react-dom/client";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { meetingListStatus, type MeetingListStatus } from "../../notes/meetingListSync";
import { t } from "../../strings/i18n";
import { ContinueList } from "./ContinueList";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

describe("Continue list without notes", () => {
  let root: Root;
  beforeEach(() => {
    const container = document.createElement("div");
    document.body.replaceChildren(container);
    root = createRoot(container);
  });
  afterEach(() => {
    act(() => root.unmount());
    meetingListStatus.setState({ loading: false, notice: null });
  });

  const connecting = () => t("home.continueNeedKestovaJwt");
  it.each<{ state: string; status: () => MeetingListStatus; shown: () => string }>([
    {
      state: "connecting to the main system while loading",
      status: () => ({ loading: true, notice: connecting() }),
      shown: connecting,
    },
    { state: "loading", status: () => ({ loading: true, notice: null }), shown: () => t("home.continueLoading") },
    {
      state: "loading failed",
      status: () => ({ loading: false, notice: t("home.continueLoadFailed") }),
      shown: () => t("home.continueLoadFailed"),
    },
    { state: "loaded", status: () => ({ loading: false, notice: null }), shown: () => t("home.noContinueNotesCloud") },
  ])("says what is going on when $state", ({ status, shown }) => {
    meetingListStatus.setState(status());
    act(() => root.render(<ContinueList />));
    expect(document.querySelector("[data-testid=continue-empty]")?.textContent).toBe(shown());
  });

  it("replaces the connecting notice once the list has loaded", () => {
    meetingListStatus.setState({ loading: true, notice: connecting() });
    act(() => root.render(<ContinueList />));
    act(() => meetingListStatus.setState({ loading: false, notice: null }));
    expect(document.querySelector("[data-testid=continue-empty]")?.textContent).toBe(t("home.noContinueNotesCloud"));
  });
});
