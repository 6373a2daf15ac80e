// The collection screen ("Recibir facturas"): the user's collection code, the
// backup and restore of the keys, the change to new keys, and the import of
// pasted packages. The logic lives in the key store, the backup and the import;
// this file shows their state and starts them.
import { Fragment, type VNode } from "preact";
import { useEffect, useRef, useState } from "preact/hooks";
import { showNotice, revealInFolder, saveDownload, saveLocalItem } from "../../base/commands";
import { nowIso } from "../../base/payloads";
import { makeVerifiedBackup, restoreBackup } from "../../collection/backup";
import { utf8 } from "../../base/bytes";
import {
  MAX_BACKUP_FILE_BYTES, COLLECTION_TEXTS, backupFailure, backupFileName, backupLine, canRestore, canSaveBackup,
  restoreFailure, restoredText, savedText, type Message,
} from "./collection_texts";
import type { CollectionKey } from "../../collection/collection_code";
import {
  backupStatus, createCollectionKey, listEarlierKeys, loadActiveKey, markBackedUp, rotateCollectionKey,
  type KeyStorage, type BackupState,
} from "../../collection/key_store";
import { errorText } from "../../base/format";
import { CodeBox, FileField, TextField } from "../../base/fields/form_kit";
import { runImport } from "../../collection/package_import";
import { SYSTEM_SEALER, type Sealer } from "../../collection/sealing";
import "./collection_screen.css";

export interface CollectionScreenProps {
  recibidas: number;
  storage?: KeyStorage;
  sealer?: Sealer;
}

const NO_BACKUP: BackupState = { total: 0, activaRespaldada: false, ultimo: null };

function StatusMessage({ mensaje }: { mensaje: Message | null }): VNode | null {
  if (mensaje === null) return null;
  return <p class={mensaje.error ? "recibir-msg error" : "recibir-msg"} role="status">{mensaje.texto}</p>;
}

export function CollectionScreen({
  recibidas, storage = window.localStorage, sealer = SYSTEM_SEALER,
}: CollectionScreenProps): VNode {
  // undefined while the stored key is being opened.
  const [active, setActive] = useState<CollectionKey | null | undefined>(undefined);
  const [creating, setCreating] = useState(false);
  const [name, setName] = useState("");
  const [pasted, setPasted] = useState("");
  const [msgImport, setMsgImport] = useState<Message | null>(null);
  const [refreshTick, setRefreshTick] = useState(0);
  const [password, setPassword] = useState("");
  const [repeated, setRepeated] = useState("");
  const [restorePassword, setRestorePassword] = useState("");
  const [file, setFile] = useState<{ name: string; text: string } | null>(null);
  const [keysMessage, setKeysMessage] = useState<Message | null>(null);
  const [confirming, setConfirming] = useState(false);
  const fileRef = useRef<HTMLInputElement>(null);

  const [status, setStatus] = useState<BackupState>(NO_BACKUP);
  const [earlier, setEarlier] = useState(0);
  const refresh = () => setRefreshTick((n) => n + 1);

  useEffect(() => {
    let vigente = true;
    loadActiveKey(storage, sealer).then(
      (key) => vigente && setActive(key),
      () => vigente && setActive(null),
    );
    return () => {
      vigente = false;
    };
  }, [storage, sealer]);

  useEffect(() => {
    let vigente = true;
    Promise.all([backupStatus(storage, sealer), listEarlierKeys(storage, sealer)]).then(
      ([backup, earlierKeys]) => {
        if (!vigente) return;
        setStatus(backup);
        setEarlier(earlierKeys.length);
      },
      () => {},
    );
    return () => {
      vigente = false;
    };
  }, [storage, sealer, active, refreshTick]);

  const create = async () => {
    setCreating(true);
    try {
      setActive(await createCollectionKey(storage, name, sealer));
    } catch (e) {
      showNotice({ texto: `No se pudo crear el código: ${errorText(e)}`, error: true });
    } finally {
      setCreating(false);
    }
  };

  const copy = async (codigo: string) => {
    try {
      await navigator.clipboard.writeText(codigo);
      showNotice({ texto: COLLECTION_TEXTS.copiado });
    } catch {
      showNotice({ texto: COLLECTION_TEXTS.noCopiado, error: true });
    }
  };

  const backUp = async () => {
    if (password !== repeated) {
      setKeysMessage({ texto: COLLECTION_TEXTS.noCoinciden, error: true });
      return;
    }
    const created = nowIso();
    let path: string;
    try {
      const text = await makeVerifiedBackup(storage, password, created, sealer);
      path = await saveDownload(backupFileName(created), utf8(text));
      await markBackedUp(storage, created, sealer);
    } catch (e) {
      setKeysMessage(backupFailure(e));
      return;
    }
    setPassword("");
    setRepeated("");
    refresh();
    setKeysMessage({ texto: savedText(path), error: false });
    void revealInFolder(path).catch(() => {});
  };

  const chooseFile = async (file: File | undefined) => {
    setKeysMessage(null);
    if (file === undefined) {
      setFile(null);
      return;
    }
    if (file.size > MAX_BACKUP_FILE_BYTES) {
      setFile(null);
      setKeysMessage({ texto: COLLECTION_TEXTS.archivoGrande, error: true });
      return;
    }
    try {
      setFile({ name: file.name, text: await file.text() });
    } catch (e) {
      setFile(null);
      setKeysMessage(restoreFailure(e));
    }
  };

  const restore = async () => {
    if (file === null) return;
    try {
      const resultado = await restoreBackup(storage, file.text, restorePassword, sealer);
      setActive(await loadActiveKey(storage, sealer));
      setRestorePassword("");
      setFile(null);
      if (fileRef.current !== null) fileRef.current.value = "";
      refresh();
      setKeysMessage({ texto: restoredText(resultado), error: false });
    } catch (e) {
      setKeysMessage(restoreFailure(e));
    }
  };

  const rotate = async () => {
    try {
      setActive(await rotateCollectionKey(storage, sealer));
      setConfirming(false);
      refresh();
      setKeysMessage({ texto: COLLECTION_TEXTS.rotada, error: false });
    } catch (e) {
      setKeysMessage({ texto: errorText(e), error: true });
    }
  };

  const importPasted = async () => {
    try {
      const resultado = await runImport(pasted, { storage, sealer, save: saveLocalItem, showNotice });
      setMsgImport({ texto: resultado.texto, error: resultado.error });
      if (resultado.ok) {
        setPasted("");
        refresh();
      }
    } catch (e) {
      setMsgImport({ texto: errorText(e), error: true });
    }
  };

  return (
    <div class="recibir">
      <section class="recibir-caja">
        <h3>Tu código de recopilación</h3>
        {active === undefined ? (
          <p class="tenue">{COLLECTION_TEXTS.abriendo}</p>
        ) : active === null ? (
          // Keyed apart, the new code takes the place of "Crear mi código" rather than its button turning into "Copiar código".
          <Fragment key="crear">
            <p class="tenue">Es el código que le das a quien te enviará facturas. Cifra lo que te manda: solo este programa puede abrirlo. Lo creas una vez.</p>
            <TextField label="Nombre que verán quienes envían" value={name} placeholder="Ej. María Fernanda Gómez Rojas"
              onChange={setName} />
            <div><button type="button" class="btn" disabled={creating} onClick={() => void create()}>Crear mi código</button></div>
          </Fragment>
        ) : (
          <Fragment key="codigo">
            <p class="tenue">
              Entrega este código por WhatsApp o correo. Cada persona lo pega una vez en su app (Enviar facturas). Es solo una línea de texto. Huella: <b>{active.huella}</b>
            </p>
            <CodeBox class="recibir-codigo" label="Código de recopilación" rows={3} value={active.codigo} />
            <div><button type="button" class="btn sec" onClick={() => void copy(active.codigo)}>Copiar código</button></div>
          </Fragment>
        )}
      </section>

      <section class="recibir-caja">
        <h3>Respaldo de tus claves</h3>
        <p class="tenue">Tu código se abre con una clave que vive solo en este computador. Si lo reinstalas o se borra el perfil, los paquetes que ya te enviaron quedarían ilegibles. El respaldo es un archivo cifrado con una contraseña que tú eliges.</p>
        {active && !status.activaRespaldada && <StatusMessage mensaje={{ texto: COLLECTION_TEXTS.sinRespaldo, error: true }} />}
        {active && status.activaRespaldada && <p class="tenue">{backupLine(status, earlier)}</p>}
        {active && (
          <>
            <TextField type="password" autoComplete="new-password" label="Contraseña del respaldo (mínimo 12 caracteres)"
              value={password} onChange={setPassword} />
            <TextField type="password" autoComplete="new-password" label="Repite la contraseña" value={repeated} onChange={setRepeated} />
            <div>
              <button type="button" class="btn" disabled={!canSaveBackup(password, repeated)} onClick={() => void backUp()}>Guardar respaldo</button>
            </div>
          </>
        )}
        <h4>Restaurar un respaldo</h4>
        <p class="tenue">Solo añade claves: no borra ni reemplaza las que ya tienes.</p>
        <FileField label="Archivo de respaldo (.zuzazado)" accept=".zuzazado,.txt" inputRef={fileRef} onChange={(f) => void chooseFile(f)} />
        <TextField type="password" autoComplete="off" label="Contraseña del respaldo" value={restorePassword} onChange={setRestorePassword} />
        <div>
          <button type="button" class="btn sec" disabled={!canRestore(file, restorePassword)} onClick={() => void restore()}>Restaurar</button>
        </div>
        {active && (
          <>
            <h4>Cambiar mis claves</h4>
            <p class="tenue">Genera un código nuevo (por ejemplo si crees que el actual se filtró). El anterior no se borra: lo que ya te enviaron se sigue abriendo. Debes entregar el código nuevo a quienes te envían facturas.</p>
            {confirming ? (
              <div class="recibir-botones">
                <button type="button" class="btn" onClick={() => void rotate()}>Sí, generar código nuevo</button>
                <button type="button" class="btn sec" onClick={() => setConfirming(false)}>Cancelar</button>
              </div>
            ) : (
              <div><button type="button" class="btn sec" onClick={() => setConfirming(true)}>Cambiar mis claves…</button></div>
            )}
          </>
        )}
        <StatusMessage mensaje={keysMessage} />
      </section>

      <section class="recibir-caja">
        <h3>Pegar facturas recibidas</h3>
        <p class="tenue">Copia el mensaje completo que te envió la otra persona (empieza por VEZODEVE2) y pégalo aquí.</p>
        <CodeBox class="recibir-pegar" label="Paquete de facturas" rows={6} placeholder="VEZODEVE2…" disabled={!active} value={pasted}
          onChange={(text) => { setPasted(text); setMsgImport(null); }} />
        <div>
          <button type="button" class="btn" disabled={!active || pasted.trim() === ""} onClick={() => void importPasted()}>Importar facturas</button>
        </div>
        <StatusMessage mensaje={msgImport} />
      </section>

      <section class="recibir-caja">
        <p>Recibidas en total: {recibidas}.</p>
        <p class="tenue">Las facturas de otras personas se guardan solo en este computador; no se suben a ningún servidor.</p>
      </section>
    </div>
  );
}
