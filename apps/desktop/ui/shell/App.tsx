// The page's frame. For now a placeholder body; the rail and screens come later.
import { useEffect, useState } from "preact/hooks";
import { invoke } from "./transport";
import logo from "../logo.png";

export function App() {
  const [version, setVersion] = useState("");
  useEffect(() => {
    invoke<string>("app_version").then(setVersion, () => setVersion(""));
  }, []);
  return (
    <main class="marco-provisional">
      <img src={logo} width={120} height={120} alt="" />
      <h1>ZADAZ Ovoderuziv</h1>
      <p id="version">{version}</p>
    </main>
  );
}
