// The one failure of the code and package readers, with the reason the import
// turns into its own texts.
export type PackageReason = "formato" | "version" | "destinatario" | "firma" | "tamano";

// A failure value with the reason code callers branch on.
export class ReasonedError<M extends string> extends Error {
  readonly motivo: M;

  constructor(motivo: M, message: string) {
    super(message);
    this.motivo = motivo;
  }
}

export class ErrorPaquete extends ReasonedError<PackageReason> {
  override readonly name = "ErrorPaquete";
}

export const PACKAGE_MESSAGES = {
  codigoDanado: "El código de recolección está incompleto o dañado. Pídelo de nuevo.",
  noEsCodigo: "Eso no parece un código de recolección de ZUNDA.",
  versionCodigo: "El código es de una versión que esta app no entiende. Actualiza ZUNDA.",
  textoGrande: "El texto es demasiado grande para ser un paquete de ZUNDA.",
  noEsPaquete: "Eso no parece un paquete de ZUNDA. Pega el mensaje completo, el que empieza por VEZODEVE2.",
  incompleto: "El paquete está incompleto: copia el mensaje completo. Pídelo de nuevo si no está entero.",
  versionPaquete: "El paquete es de una versión que esta app no entiende. Actualiza ZUNDA.",
  paqueteGrande: "El paquete es demasiado grande.",
  destinatario: "Este paquete no fue enviado a tu código de recolección.",
  firma: "La firma del paquete no es válida: pudo ser alterado. No se abrió.",
  descifrar: "No se pudo descifrar el paquete. Puede estar dañado.",
  contenido: "El contenido del paquete no es válido.",
  noEsPaqueteAntiguo: "Eso no parece un paquete de ZUNDA. Pega el mensaje completo, de ZUNDAPKG1 hasta :END.",
  antiguoDanado: "El paquete está incompleto o dañado. Pídelo de nuevo.",
} as const;

// A private key that is not 32 bytes of Base64 is the caller's fault, not the package's.
export const INVALID_PRIVATE_KEY = "La clave privada de recolección no es válida.";
