// The collection screen ("Recibir facturas"): the user's collection code, the
// backup and restore of the keys, the change to new keys, and the import of
// pasted packages. The logic lives in the key store, the backup and the import;
// this file shows their state and starts them.
import type { VNode } from "preact";
import { useEffect, useRef, useState } from "preact/hooks";
import { avisar, revealInFolder, saveDownload, saveLocalItem } from "../../base/commands";
import { nowIso } from "../../base/payloads";
import { makeVerifiedBackup, restoreBackup } from "../../collection/backup";
import { utf8 } from "../../base/bytes";
import {
  MAX_BACKUP_FILE_BYTES, TEXTOS_RECIBIR, backupFailure, backupFileName, backupLine, canRestore, canSaveBackup,
  restoreFailure, restoredText, savedText, type Mensaje,
} from "./collection_texts";
import type { CollectionKey } from "../../collection/collection_code";
import {
  backupStatus, createCollectionKey, listEarlierKeys, loadActiveKey, markBackedUp, rotateCollectionKey,
  type Almacen, type BackupState,
} from "../../collection/key_store";
import { errorText } from "../../base/format";
import { runImport } from "../../collection/package_import";
import { SELLADOR_DEL_SISTEMA, type Sellador } from "../../collection/sealing";
import "./collection_screen.css";

export interface CollectionScreenProps {
  recibidas: number;
  almacen?: Almacen;
  sellador?: Sellador;
}

const SIN_RESPALDO: BackupState = { total: 0, activaRespaldada: false, ultimo: null };

function Estado({ mensaje }: { mensaje: Mensaje | null }): VNode | null {
  if (mensaje === null) return null;
  return <p class={mensaje.error ? "recibir-msg error" : "recibir-msg"} role="status">{mensaje.texto}</p>;
}

function Contrasena({ etiqueta, valor, nueva, cambiar }: {
  etiqueta: string; valor: string; nueva: boolean; cambiar: (v: string) => void;
}): VNode {
  return (
    <label class="campo">
      {etiqueta}
      <input type="password" autocomplete={nueva ? "new-password" : "off"} value={valor} onInput={(e) => cambiar(e.currentTarget.value)} />
    </label>
  );
}

export function CollectionScreen({
  recibidas, almacen = window.localStorage, sellador = SELLADOR_DEL_SISTEMA,
}: CollectionScreenProps): VNode {
  // undefined while the stored key is being opened.
  const [activa, setActiva] = useState<CollectionKey | null | undefined>(undefined);
  const [creando, setCreando] = useState(false);
  const [nombre, setNombre] = useState("");
  const [pegado, setPegado] = useState("");
  const [msgImport, setMsgImport] = useState<Mensaje | null>(null);
  const [refresco, setRefresco] = useState(0);
  const [clave, setClave] = useState("");
  const [repetida, setRepetida] = useState("");
  const [claveRestaurar, setClaveRestaurar] = useState("");
  const [archivo, setArchivo] = useState<{ name: string; text: string } | null>(null);
  const [msgClaves, setMsgClaves] = useState<Mensaje | null>(null);
  const [confirmando, setConfirmando] = useState(false);
  const archivoRef = useRef<HTMLInputElement>(null);

  const [estado, setEstado] = useState<BackupState>(SIN_RESPALDO);
  const [anteriores, setAnteriores] = useState(0);
  const refrescar = () => setRefresco((n) => n + 1);

  useEffect(() => {
    let vigente = true;
    loadActiveKey(almacen, sellador).then(
      (clave) => vigente && setActiva(clave),
      () => vigente && setActiva(null),
    );
    return () => {
      vigente = false;
    };
  }, [almacen, sellador]);

  useEffect(() => {
    let vigente = true;
    Promise.all([backupStatus(almacen, sellador), listEarlierKeys(almacen, sellador)]).then(
      ([respaldo, previas]) => {
        if (!vigente) return;
        setEstado(respaldo);
        setAnteriores(previas.length);
      },
      () => {},
    );
    return () => {
      vigente = false;
    };
  }, [almacen, sellador, activa, refresco]);

  const crear = async () => {
    setCreando(true);
    try {
      setActiva(await createCollectionKey(almacen, nombre, sellador));
    } catch (e) {
      avisar({ texto: `No se pudo crear el código: ${errorText(e)}`, error: true });
    } finally {
      setCreando(false);
    }
  };

  const copiar = async (codigo: string) => {
    try {
      await navigator.clipboard.writeText(codigo);
      avisar({ texto: TEXTOS_RECIBIR.copiado });
    } catch {
      avisar({ texto: TEXTOS_RECIBIR.noCopiado, error: true });
    }
  };

  const respaldar = async () => {
    if (clave !== repetida) {
      setMsgClaves({ texto: TEXTOS_RECIBIR.noCoinciden, error: true });
      return;
    }
    const creado = nowIso();
    let ruta: string;
    try {
      const texto = await makeVerifiedBackup(almacen, clave, creado, sellador);
      ruta = await saveDownload(backupFileName(creado), utf8(texto));
      await markBackedUp(almacen, creado, sellador);
    } catch (e) {
      setMsgClaves(backupFailure(e));
      return;
    }
    setClave("");
    setRepetida("");
    refrescar();
    setMsgClaves({ texto: savedText(ruta), error: false });
    void revealInFolder(ruta).catch(() => {});
  };

  const elegirArchivo = async (input: HTMLInputElement) => {
    setMsgClaves(null);
    const file = input.files?.[0];
    if (file === undefined) {
      setArchivo(null);
      return;
    }
    if (file.size > MAX_BACKUP_FILE_BYTES) {
      setArchivo(null);
      setMsgClaves({ texto: TEXTOS_RECIBIR.archivoGrande, error: true });
      return;
    }
    try {
      setArchivo({ name: file.name, text: await file.text() });
    } catch (e) {
      setArchivo(null);
      setMsgClaves(restoreFailure(e));
    }
  };

  const restaurar = async () => {
    if (archivo === null) return;
    try {
      const resultado = await restoreBackup(almacen, archivo.text, claveRestaurar, sellador);
      setActiva(await loadActiveKey(almacen, sellador));
      setClaveRestaurar("");
      setArchivo(null);
      if (archivoRef.current !== null) archivoRef.current.value = "";
      refrescar();
      setMsgClaves({ texto: restoredText(resultado), error: false });
    } catch (e) {
      setMsgClaves(restoreFailure(e));
    }
  };

  const rotar = async () => {
    try {
      setActiva(await rotateCollectionKey(almacen, sellador));
      setConfirmando(false);
      refrescar();
      setMsgClaves({ texto: TEXTOS_RECIBIR.rotada, error: false });
    } catch (e) {
      setMsgClaves({ texto: errorText(e), error: true });
    }
  };

  const importar = async () => {
    try {
      const resultado = await runImport(pegado, { almacen, sellador, guardar: saveLocalItem, avisar });
      setMsgImport({ texto: resultado.texto, error: resultado.error });
      if (resultado.ok) {
        setPegado("");
        refrescar();
      }
    } catch (e) {
      setMsgImport({ texto: errorText(e), error: true });
    }
  };

  return (
    <div class="recibir">
      <section class="recibir-caja">
        <h3>Tu código de recopilación</h3>
        {activa === undefined ? (
          <p class="tenue">{TEXTOS_RECIBIR.abriendo}</p>
        ) : activa === null ? (
          <>
            <p class="tenue">Es el código que le das a quien te enviará facturas. Cifra lo que te manda: solo este programa puede abrirlo. Lo creas una vez.</p>
            <label class="campo">
              Nombre que verán quienes envían
              <input type="text" value={nombre} placeholder="Ej. María Fernanda Gómez Rojas"
                onInput={(e) => setNombre(e.currentTarget.value)} />
            </label>
            <div><button type="button" class="btn" disabled={creando} onClick={() => void crear()}>Crear mi código</button></div>
          </>
        ) : (
          <>
            <p class="tenue">
              Entrega este código por WhatsApp o correo. Cada persona lo pega una vez en su app (Enviar facturas). Es solo una línea de texto. Huella: <b>{activa.huella}</b>
            </p>
            <textarea class="recibir-codigo" rows={3} readOnly value={activa.codigo} aria-label="Código de recopilación"
              onFocus={(e) => e.currentTarget.select()} />
            <div><button type="button" class="btn sec" onClick={() => void copiar(activa.codigo)}>Copiar código</button></div>
          </>
        )}
      </section>

      <section class="recibir-caja">
        <h3>Respaldo de tus claves</h3>
        <p class="tenue">Tu código se abre con una clave que vive solo en este computador. Si lo reinstalas o se borra el perfil, los paquetes que ya te enviaron quedarían ilegibles. El respaldo es un archivo cifrado con una contraseña que tú eliges.</p>
        {activa && !estado.activaRespaldada && <Estado mensaje={{ texto: TEXTOS_RECIBIR.sinRespaldo, error: true }} />}
        {activa && estado.activaRespaldada && <p class="tenue">{backupLine(estado, anteriores)}</p>}
        {activa && (
          <>
            <Contrasena etiqueta="Contraseña del respaldo (mínimo 12 caracteres)" valor={clave} nueva cambiar={setClave} />
            <Contrasena etiqueta="Repite la contraseña" valor={repetida} nueva cambiar={setRepetida} />
            <div>
              <button type="button" class="btn" disabled={!canSaveBackup(clave, repetida)} onClick={() => void respaldar()}>Guardar respaldo</button>
            </div>
          </>
        )}
        <h4>Restaurar un respaldo</h4>
        <p class="tenue">Solo añade claves: no borra ni reemplaza las que ya tienes.</p>
        <label class="campo">
          Archivo de respaldo (.zuzazado)
          <input ref={archivoRef} type="file" accept=".zuzazado,.txt" onChange={(e) => void elegirArchivo(e.currentTarget)} />
        </label>
        <Contrasena etiqueta="Contraseña del respaldo" valor={claveRestaurar} nueva={false} cambiar={setClaveRestaurar} />
        <div>
          <button type="button" class="btn sec" disabled={!canRestore(archivo, claveRestaurar)} onClick={() => void restaurar()}>Restaurar</button>
        </div>
        {activa && (
          <>
            <h4>Cambiar mis claves</h4>
            <p class="tenue">Genera un código nuevo (por ejemplo si crees que el actual se filtró). El anterior no se borra: lo que ya te enviaron se sigue abriendo. Debes entregar el código nuevo a quienes te envían facturas.</p>
            {confirmando ? (
              <div class="recibir-botones">
                <button type="button" class="btn" onClick={() => void rotar()}>Sí, generar código nuevo</button>
                <button type="button" class="btn sec" onClick={() => setConfirmando(false)}>Cancelar</button>
              </div>
            ) : (
              <div><button type="button" class="btn sec" onClick={() => setConfirmando(true)}>Cambiar mis claves…</button></div>
            )}
          </>
        )}
        <Estado mensaje={msgClaves} />
      </section>

      <section class="recibir-caja">
        <h3>Pegar facturas recibidas</h3>
        <p class="tenue">Copia el mensaje completo que te envió la otra persona (empieza por VEZODEVE2) y pégalo aquí.</p>
        <textarea class="recibir-pegar" rows={6} placeholder="VEZODEVE2…" aria-label="Paquete de facturas" disabled={!activa}
          value={pegado} onInput={(e) => { setPegado(e.currentTarget.value); setMsgImport(null); }} />
        <div>
          <button type="button" class="btn" disabled={!activa || pegado.trim() === ""} onClick={() => void importar()}>Importar facturas</button>
        </div>
        <Estado mensaje={msgImport} />
      </section>

      <section class="recibir-caja">
        <p>Recibidas en total: {recibidas}.</p>
        <p class="tenue">Las facturas de otras personas se guardan solo en este computador; no se suben a ningún servidor.</p>
      </section>
    </div>
  );
}
