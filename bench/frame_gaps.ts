// Runs inside the page (Chromium through page.evaluate, the real window as the
// text of a probe script), so it reaches nothing outside its own body.
// Over `ms`: the longest gap between frames, and the longest stall of the page's
// thread itself (the longest wait between two turns of a task that queues
// itself again at once; a frame gap also holds the compositor's). "Actualizar"
// is clicked at the given moments: it asks for the whole listing again, as a
// poll does when the phone has sent something.
export interface FrameGaps {
  longest: number;
  typical: number;
  top: number[]; // the six longest gaps
  stall: number;
}

export async function measureFrameGaps({ ms, clicks }: { ms: number; clicks: number[] }): Promise<FrameGaps> {
  const refresh = [...document.querySelectorAll<HTMLButtonElement>(".riel-pie button")].find((b) => b.textContent === "Actualizar");
  const gaps: number[] = [];
  let last = performance.now();
  const end = last + ms;
  for (const at of clicks) setTimeout(() => refresh?.click(), at);
  let stall = 0;
  let turn = performance.now();
  const channel = new MessageChannel();
  channel.port1.onmessage = () => {
    const t = performance.now();
    stall = Math.max(stall, t - turn);
    turn = t;
    if (t < end) channel.port2.postMessage(0);
  };
  channel.port2.postMessage(0);
  await new Promise<void>((done) => {
    const frame = (t: number) => {
      gaps.push(t - last);
      last = t;
      if (t < end) requestAnimationFrame(frame);
      else done();
    };
    requestAnimationFrame(frame);
  });
  const sorted = gaps.slice(1).sort((a, b) => a - b);
  return { longest: sorted[sorted.length - 1], typical: sorted[Math.floor(sorted.length / 2)], top: sorted.slice(-6), stall };
}
