// Runs inside the page (Chromium through page.evaluate, the real window as the
// text of a probe script), so it reaches nothing outside its own body.
// Over `ms`: the longest gap between frames, and the longest stall of the page's
// thread itself (the longest wait between two turns of a task that queues
// itself again; a frame gap also holds the compositor's). "Actualizar" is
// clicked at the given moments: it asks for the whole listing again, as a poll
// does when the phone has sent something.
//
// Each turn keeps the thread for about a millisecond before it queues the next,
// and the wait is counted from the end of that hold. A turn that queued itself
// at once would dispatch 10,000-14,000 message events a second, and their garbage
// alone brings on a collection of 10-25 ms within ten seconds: the probe would
// measure its own litter instead of the page.
export interface FrameGaps {
  longest: number;
  typical: number;
  top: number[]; // the six longest gaps
  stall: number;
  stalls: number[]; // the six longest stalls
}

export async function measureFrameGaps({ ms, clicks }: { ms: number; clicks: number[] }): Promise<FrameGaps> {
  const HOLD_MS = 1;
  const refresh = [...document.querySelectorAll<HTMLButtonElement>(".riel-pie button")].find((b) => b.textContent === "Actualizar");
  const gaps: number[] = [];
  let last = performance.now();
  const end = last + ms;
  for (const at of clicks) setTimeout(() => refresh?.click(), at);
  // The six longest waits, kept in place: the probe allocates nothing per turn.
  const stalls = [0, 0, 0, 0, 0, 0];
  let turn = performance.now();
  const channel = new MessageChannel();
  channel.port1.onmessage = () => {
    const t = performance.now();
    const wait = t - turn;
    if (wait > stalls[0]) {
      let i = 0;
      while (i + 1 < stalls.length && stalls[i + 1] < wait) {
        stalls[i] = stalls[i + 1];
        i++;
      }
      stalls[i] = wait;
    }
    // The hold does small-integer work between clock reads and reads the clock
    // into a local (a number kept in the closure is boxed on every write), so it
    // makes no garbage either; `spin` joins the test so the work is not dropped.
    let spin = 0;
    let now = t;
    do {
      for (let k = 0; k < 2000; k++) spin = (spin + k) & 1023;
      now = performance.now();
    } while (now - t < HOLD_MS + spin * 0);
    turn = now;
    if (turn < end) channel.port2.postMessage(0);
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
  channel.port1.onmessage = null;
  const sorted = gaps.slice(1).sort((a, b) => a - b);
  return {
    longest: sorted[sorted.length - 1], typical: sorted[Math.floor(sorted.length / 2)], top: sorted.slice(-6),
    stall: stalls[stalls.length - 1], stalls: stalls.slice().reverse(),
  };
}
