// Domain-separation labels of the collection formats. The sending app uses the
// same values: changing one makes every code, package or backup unreadable.
export const FINGERPRINT_LABEL = "zunda/huella1";
export const PACKAGE2_SALT_LABEL = "zunda/pkg2s";
export const PACKAGE2_INFO_LABEL = "zunda/pkg2/clave";
export const PACKAGE2_SIG_LABEL = "zunda/pkg2/firma";
export const PACKAGE1_SALT_LABEL = "zunda/pkg1s";
export const PACKAGE1_INFO_LABEL = "zunda/pkg1/key";
export const PACKAGE1_SIG_LABEL = "zunda/pkg1/firma";
export const BACKUP_AD_LABEL = "zunda/resp/1";
