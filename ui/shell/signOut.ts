// Signing out from the account menu.
import { authStore } from "../service/authStore";
import { t } from "../strings/i18n";
import { showToast } from "../window/toast";
import { uiStore } from "../window/uiStore";

export function signOut(): void {
  uiStore.getState().setSidebarOpen(false);
  authStore.getState().logout();
  showToast(t("login.signedOut"));
}
