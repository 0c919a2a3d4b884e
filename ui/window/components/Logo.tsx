// The brand mark: a green rounded square with a sound wave.
export function Logo({ size = 24, animated = false }: { size?: number; animated?: boolean }) {
  return (
    <svg
      className={animated ? "shell-logo shell-logo-animated" : "shell-logo"}
      width={size}
      height={size}
      viewBox="0 0 32 32"
      aria-hidden="true"
    >
      <rect width="32" height="32" rx="8" fill="var(--kestova-green)" />
      {[9, 13, 17, 21].map((x, index) => (
        <rect
          key={x}
          className="shell-logo-bar"
          x={x}
          y={index % 2 ? 9 : 12}
          width="2.5"
          height={index % 2 ? 14 : 8}
          rx="1.25"
          fill="#ffffff"
        />
      ))}
    </svg>
  );
}
