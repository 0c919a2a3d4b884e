// The current toast: a pill under the title bar, or a box in the middle of the window.
import { useUi } from "../../window/hooks";

export function Toast() {
  const message = useUi((state) => state.toastMessage);
  const placement = useUi((state) => state.toastPlacement);
  if (message === null) return null;
  return (
    <div
      className={`shell-toast shell-toast-${placement}`}
      role="status"
      data-testid="toast"
      data-placement={placement}
    >
      {message}
    </div>
  );
}
