// The collection screen's entry in the screen table. It is always in the rail,
// since collecting the first invoice starts on it; the count shows once one is held.
import type { ScreenEntry } from "../../base/screen_table";
import { CollectionScreen } from "./collection_screen";

export const COLLECTION_TITLE = "Recibir facturas";

export const collectionScreens: readonly ScreenEntry[] = [
  {
    id: "recibir", group: "datos", title: COLLECTION_TITLE, icon: "facturas",
    subtitle: () => "Facturas que te envían otros teléfonos, cifradas y sin servidor",
    count: (ctx) => (ctx.recibidas > 0 ? ctx.recibidas : undefined),
    render: (ctx) => <CollectionScreen recibidas={ctx.recibidas} />,
  },
];
