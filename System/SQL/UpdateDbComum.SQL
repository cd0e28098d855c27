-- Brings a common database of an older structure up to the current one.
-- Runs inside the upgrade's transaction, after its steps: every statement
-- must be able to meet its work already done, and none may end or open a
-- transaction (no BEGIN, COMMIT, VACUUM or ATTACH).

-- The indexes of the current structure.
CREATE INDEX IF NOT EXISTS "ixFirNome" ON "Firmas" ("FirNome" COLLATE NOCASE);
CREATE UNIQUE INDEX IF NOT EXISTS "ixFirNumero" ON "Firmas" ("FirNumero");
CREATE UNIQUE INDEX IF NOT EXISTS "ixFNumero" ON "FirmasControl" ("FNumero", "FAno" DESC);
CREATE UNIQUE INDEX IF NOT EXISTS "TabBalA04_ixOrdem" ON "TabBalA04" ("A4_Ordem");
CREATE UNIQUE INDEX IF NOT EXISTS "TabBalCon_ixOrdem" ON "TabBalCon" ("BC_Ordem");
CREATE UNIQUE INDEX IF NOT EXISTS "TabDemA03_ixOrdem" ON "TabDemA03" ("A3_Ordem");
CREATE UNIQUE INDEX IF NOT EXISTS "TabDemFun_ixOrdem" ON "TabDemFun" ("DF_Ordem");
CREATE UNIQUE INDEX IF NOT EXISTS "TabDemI05_ixOrdem" ON "TabDemI05" ("I5_Ordem");
CREATE UNIQUE INDEX IF NOT EXISTS "TabDemNat_ixOrdem" ON "TabDemNat" ("DN_Ordem");
CREATE UNIQUE INDEX IF NOT EXISTS "TabFluxos_ixOrdem" ON "TabFluxos" ("FC_Ordem");
CREATE UNIQUE INDEX IF NOT EXISTS "icAL_Quadro" ON "TabIvaAno" ("AL_Quadro", "AL_Codigo");
CREATE UNIQUE INDEX IF NOT EXISTS "ixAL_Codigo" ON "TabIvaAno" ("AL_Codigo");
CREATE UNIQUE INDEX IF NOT EXISTS "ixQ6_Codigo" ON "TabIvaMes" ("Q6_Codigo");
CREATE INDEX IF NOT EXISTS "ixAD_Codigo" ON "Tab_AutoDet" ("AD_Codigo");
CREATE UNIQUE INDEX IF NOT EXISTS "ixAT_Codigo" ON "Tab_AutoTit" ("AT_Codigo");
CREATE UNIQUE INDEX IF NOT EXISTS "ixDiaCod" ON "Tab_Diarios" ("DiaCod");
CREATE INDEX IF NOT EXISTS "ixDiaDes" ON "Tab_Diarios" ("DiaDes");
CREATE UNIQUE INDEX IF NOT EXISTS "ixLanCodigo" ON "Tab_Lanca" ("LanCodigo");
CREATE INDEX IF NOT EXISTS "ixLanDescri" ON "Tab_Lanca" ("LanDescri" COLLATE NOCASE);
CREATE INDEX IF NOT EXISTS "ixCodigo" ON "Tab_Paises" ("PaisCodigo" COLLATE NOCASE);
CREATE INDEX IF NOT EXISTS "ixNome" ON "Tab_Paises" ("PaisNome" COLLATE NOCASE);
CREATE UNIQUE INDEX IF NOT EXISTS "ixSigla" ON "Tab_Paises" ("PaisSigla" COLLATE NOCASE);
CREATE UNIQUE INDEX IF NOT EXISTS "ixUNome" ON "Utilizadores" ("uNome" COLLATE NOCASE);
