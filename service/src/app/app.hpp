// Everything one running service shares: options, the store, the token signer, the
// knobs, the live meetings and the route table.
#pragma once

#include "app/options.hpp"
#include "app/work_pool.hpp"
#include "dev/test_hooks.hpp"
#include "http/cors.hpp"
#include "http/router.hpp"
#include "live/live_meetings.hpp"
#include "live/recogniser.hpp"
#include "live/recognition_pool.hpp"
#include "sign_in/jwt.hpp"
#include "storage/store.hpp"

#include <memory>
#include <string>

namespace kestova {

struct App {
  explicit App(Options opts);

  Options options;
  Store store;
  JwtSigner jwt;
  CorsPolicy cors;
  TestHooks hooks;
  LiveMeetings live;
  std::unique_ptr<Recogniser> recogniser;
  RecognitionPool recognition;  // after the meetings and the recogniser: its threads stop first
  Router router;
  std::string base_url;  // "http://127.0.0.1:P", known once the listener is bound
  WorkPool work;         // last: its jobs use the members above, so it stops first
};

// Creates the data folder when missing and sets it to mode 0700; returns the database path in it.
std::string prepare_data_dir(const Options& options);

// Route groups, each in the file of its concern.
void add_auth_routes(App& app);
void add_test_sign_in_route(App& app);
void add_google_routes(App& app);
void add_provider_routes(App& app);
void add_meeting_routes(App& app);
void add_template_routes(App& app);
void add_release_routes(App& app);  // only with --releases DIR

}  // namespace kestova
