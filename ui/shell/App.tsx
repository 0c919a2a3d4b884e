import { isRecordingFloatWindow } from "./windowKind";

// The application root. The main layout, sign-in and the float's view mount here.
export function App() {
  if (isRecordingFloatWindow()) return <div className="recording-float-root" data-testid="recording-float-root" />;
  return (
    <div className="app-root" data-testid="app-root">
      <main className="app-main">Kestova Penvale</main>
    </div>
  );
}
