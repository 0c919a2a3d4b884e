// The home screen: the coming days, the notes to continue and the ask bar.
import { AskBar } from "./AskBar";
import { ComingUp } from "./ComingUp";
import { ContinueList } from "./ContinueList";

export function HomeScreen() {
  return (
    <div className="shell-home" data-testid="home-screen">
      <main className="ui-page-main">
        <div className="ui-content shell-home-content">
          <ComingUp />
          <ContinueList />
        </div>
      </main>
      <AskBar />
    </div>
  );
}
