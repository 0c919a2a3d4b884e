import { describe, expect, it } from "vitest";
import { createUiStore, type MainView } from "./uiStore";

describe("uiStore view rules", () => {
  it.each<MainView>(["home", "note", "sentSuccess"])(
    "switching to %s closes the side menu and the more menu only",
    (view) => {
      const store = createUiStore();
      store.setState({ sidebarOpen: true, moreMenuOpen: true, settingsOpen: true });
      store.getState().setCurrentView(view);
      expect(store.getState()).toMatchObject({
        currentView: view,
        sidebarOpen: false,
        moreMenuOpen: false,
        settingsOpen: true,
      });
    },
  );

  it("starts at home with every overlay closed", () => {
    expect(createUiStore().getState()).toMatchObject({
      currentView: "home",
      sidebarOpen: false,
      settingsOpen: false,
      moreMenuOpen: false,
      noteViewMode: "my_notes",
      confirmDialog: null,
      toastMessage: null,
      toastPlacement: "top",
    });
  });
});
