// The side menu's footer: the account button and its menu with settings and sign-out.
import { useState } from "react";
import { t } from "../../strings/i18n";
import { useAuth, useLocale } from "../../window/hooks";
import { signOut } from "../signOut";
import { uiStore } from "../../window/uiStore";

export function AccountMenu() {
  useLocale();
  const user = useAuth((state) => state.session?.user ?? null);
  const [open, setOpen] = useState(false);
  const name = user?.displayName || t("login.defaultUser");
  return (
    <div className="shell-account">
      {open && (
        <div className="shell-account-menu ui-card-bordered" role="menu" data-testid="account-menu">
          <button
            type="button"
            role="menuitem"
            className="shell-menu-item"
            data-testid="account-settings"
            onClick={() => {
              setOpen(false);
              uiStore.getState().setSettingsOpen(true);
            }}
          >
            {t("common.settings")}
          </button>
          <button
            type="button"
            role="menuitem"
            className="shell-menu-item"
            data-testid="account-sign-out"
            onClick={() => {
              setOpen(false);
              signOut();
            }}
          >
            {t("login.signOut")}
          </button>
        </div>
      )}
      <button
        type="button"
        className="shell-account-button"
        aria-expanded={open}
        data-testid="account-button"
        onClick={() => setOpen(!open)}
      >
        {user?.avatarUrl ? (
          <img className="shell-avatar" src={user.avatarUrl} alt="" />
        ) : (
          <span className="shell-avatar">{user?.avatarInitial ?? name.charAt(0)}</span>
        )}
        <span className="ui-subheading shell-account-name">{name}</span>
      </button>
    </div>
  );
}
