// The page's entry: mounts the shell into the root element.
import { render } from "preact";
import { App } from "./frame/app";
import "./style.css";

render(<App />, document.getElementById("app")!);
