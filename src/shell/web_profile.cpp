/*
 * Builds the browser profile in one go: storage and cache folders below the app data folder, page
 * settings, and the handler for the app's own scheme.
 */
#include "shell/web_profile.h"

#include <QWebEngineProfile>
#include <QWebEngineSettings>

#include "lib/identity.h"
#include "lib/paths.h"
#include "shell/app_scheme.h"

namespace kestova::shell {

std::unique_ptr<QWebEngineProfile> make_persistent_profile() {
  auto profile = std::make_unique<QWebEngineProfile>(QStringLiteral("kestova-penvale"));
  const QString root = QString::fromStdString((paths::app_data_dir() / "webview").string());
  profile->setPersistentStoragePath(root + QStringLiteral("/storage"));
  profile->setCachePath(root + QStringLiteral("/cache"));
  // Cookies stay in memory and end with the profile, unlike local storage, which is kept on disk.
  profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
  profile->settings()->setAttribute(QWebEngineSettings::LocalStorageEnabled, true);
  profile->settings()->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, true);
  profile->settings()->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, false);
  // Installing does not transfer ownership, so the profile is made the handler's parent and
  // deletes it.
  profile->installUrlSchemeHandler(QByteArray::fromStdString(std::string(identity::kAppScheme)),
                                   new AssetSchemeHandler(profile.get()));
  return profile;
}

}  // namespace kestova::shell
