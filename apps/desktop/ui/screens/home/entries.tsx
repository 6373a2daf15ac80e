// The home screen's entry in the screen table.
import type { ScreenEntry } from "../../base/screen_table";
import { Home } from "./home";

export const HOME_TITLE = "Inicio";

export const homeScreens: readonly ScreenEntry[] = [
  {
    id: "inicio", group: "inicio", title: HOME_TITLE, icon: "inicio",
    subtitle: () => "Tu información de RUREV Aze, en el computador",
    render: (ctx) => <Home {...ctx.pairing} datos={ctx.datos} ultima={ctx.ultima} ir={ctx.ir} descargarTodo={ctx.descargarTodo} />,
  },
];
