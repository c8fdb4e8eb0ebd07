-- Settings database: tables and fields.
--
-- Kinds: TEXT with a width check (text N, flags, numbers held as text); BOOLEAN for Yes/No,
-- held as 0 or 1; INTEGER for the fixed row numbers. Each check carries the field's name, so
-- a value that does not fit is reported by field. A column's default is its value in a fresh
-- row (the Clear value where there is one). Widths not fixed by the program: paths 260, the
-- stored (protected) password 512, other text 255.

CREATE TABLE GeneralSettings (
  RecorderPath          TEXT    CONSTRAINT RecorderPath CHECK (length(RecorderPath) <= 1) DEFAULT '',
  OptImportPathA        TEXT    CONSTRAINT OptImportPathA CHECK (length(OptImportPathA) <= 260) DEFAULT '',
  OptImportPathB        TEXT    CONSTRAINT OptImportPathB CHECK (length(OptImportPathB) <= 260) DEFAULT '',
  OptImportPathC        TEXT    CONSTRAINT OptImportPathC CHECK (length(OptImportPathC) <= 260) DEFAULT '',
  OptImportPathD        TEXT    CONSTRAINT OptImportPathD CHECK (length(OptImportPathD) <= 260) DEFAULT '',
  OptImportPathE        TEXT    CONSTRAINT OptImportPathE CHECK (length(OptImportPathE) <= 260) DEFAULT '',
  BackupPath            TEXT    CONSTRAINT BackupPath CHECK (length(BackupPath) <= 260) DEFAULT 'C:\Norvane\Voxbridge\BackupDictations',
  DeleteDays            TEXT    CONSTRAINT DeleteDays CHECK (length(DeleteDays) <= 3) DEFAULT '30',
  RecorderClearDelay    TEXT    CONSTRAINT RecorderClearDelay CHECK (length(RecorderClearDelay) <= 2) DEFAULT '5',
  FaciaImagesPointer    TEXT    CONSTRAINT FaciaImagesPointer CHECK (length(FaciaImagesPointer) <= 5) DEFAULT '1',
  FaciaImages           TEXT    CONSTRAINT FaciaImages CHECK (length(FaciaImages) <= 255) DEFAULT '',
  OEMLogo               TEXT    CONSTRAINT OEMLogo CHECK (length(OEMLogo) <= 255) DEFAULT '',
  WordProcessorPath     TEXT    CONSTRAINT WordProcessorPath CHECK (length(WordProcessorPath) <= 260) DEFAULT 'Write.exe',
  TitleBarWidth         TEXT    CONSTRAINT TitleBarWidth CHECK (length(TitleBarWidth) <= 255) DEFAULT '1041                          Norvane',
  PlaySnipetDuration    TEXT    CONSTRAINT PlaySnipetDuration CHECK (length(PlaySnipetDuration) <= 5) DEFAULT '3',
  OptMemCloneOlympusToo BOOLEAN NOT NULL CONSTRAINT OptMemCloneOlympusToo CHECK (OptMemCloneOlympusToo IN (0, 1)) DEFAULT 1,
  GroupAsImage          TEXT    CONSTRAINT GroupAsImage CHECK (length(GroupAsImage) <= 1) DEFAULT 'W',
  EmbeddedWorktype1     TEXT    CONSTRAINT EmbeddedWorktype1 CHECK (length(EmbeddedWorktype1) <= 2) DEFAULT '',
  EmbeddedWorktype2     TEXT    CONSTRAINT EmbeddedWorktype2 CHECK (length(EmbeddedWorktype2) <= 2) DEFAULT '',
  EmbeddedWorktype3     TEXT    CONSTRAINT EmbeddedWorktype3 CHECK (length(EmbeddedWorktype3) <= 2) DEFAULT '',
  EmbeddedWorktype4     TEXT    CONSTRAINT EmbeddedWorktype4 CHECK (length(EmbeddedWorktype4) <= 2) DEFAULT '',
  EmbeddedPath1         TEXT    CONSTRAINT EmbeddedPath1 CHECK (length(EmbeddedPath1) <= 260) DEFAULT '',
  EmbeddedPath2         TEXT    CONSTRAINT EmbeddedPath2 CHECK (length(EmbeddedPath2) <= 260) DEFAULT '',
  EmbeddedPath3         TEXT    CONSTRAINT EmbeddedPath3 CHECK (length(EmbeddedPath3) <= 260) DEFAULT '',
  EmbeddedPath4         TEXT    CONSTRAINT EmbeddedPath4 CHECK (length(EmbeddedPath4) <= 260) DEFAULT '',
  ConversionStatusPath1 TEXT    CONSTRAINT ConversionStatusPath1 CHECK (length(ConversionStatusPath1) <= 3) DEFAULT 'gN4',
  ConversionStatusPath2 TEXT    CONSTRAINT ConversionStatusPath2 CHECK (length(ConversionStatusPath2) <= 3) DEFAULT 'gN4',
  ConversionStatusPath3 TEXT    CONSTRAINT ConversionStatusPath3 CHECK (length(ConversionStatusPath3) <= 3) DEFAULT 'gN4',
  ConversionStatusPath4 TEXT    CONSTRAINT ConversionStatusPath4 CHECK (length(ConversionStatusPath4) <= 3) DEFAULT 'gN4',
  WavConvModePath1      TEXT    CONSTRAINT WavConvModePath1 CHECK (length(WavConvModePath1) <= 2) DEFAULT '8',
  WavConvModePath2      TEXT    CONSTRAINT WavConvModePath2 CHECK (length(WavConvModePath2) <= 2) DEFAULT '8',
  WavConvModePath3      TEXT    CONSTRAINT WavConvModePath3 CHECK (length(WavConvModePath3) <= 2) DEFAULT '8',
  WavConvModePath4      TEXT    CONSTRAINT WavConvModePath4 CHECK (length(WavConvModePath4) <= 2) DEFAULT '8',
  CustomDisplay         TEXT    CONSTRAINT CustomDisplay CHECK (length(CustomDisplay) <= 255) DEFAULT 'Voxbridge ...the professional choice!',
  ShowCustomDisplay     TEXT    CONSTRAINT ShowCustomDisplay CHECK (length(ShowCustomDisplay) <= 1) DEFAULT 'Y',
  FtpServerSelection    TEXT    CONSTRAINT FtpServerSelection CHECK (length(FtpServerSelection) <= 5) DEFAULT '0',
  AutoFtpUpload         BOOLEAN NOT NULL CONSTRAINT AutoFtpUpload CHECK (AutoFtpUpload IN (0, 1)) DEFAULT 0,
  ProcessAsap           BOOLEAN NOT NULL CONSTRAINT ProcessAsap CHECK (ProcessAsap IN (0, 1)) DEFAULT 1
);

CREATE TABLE Authors (
  NumericSorter             INTEGER NOT NULL CONSTRAINT NumericSorter CHECK (typeof(NumericSorter) = 'integer' AND NumericSorter BETWEEN 0 AND 99),
  RecorderID                TEXT    CONSTRAINT RecorderID CHECK (length(RecorderID) <= 4) DEFAULT '',
  SystemID                  TEXT    CONSTRAINT SystemID CHECK (length(SystemID) <= 4) DEFAULT '0',
  AuthorID                  TEXT    CONSTRAINT AuthorID CHECK (length(AuthorID) <= 6) DEFAULT '',
  AuthorLastName            TEXT    CONSTRAINT AuthorLastName CHECK (length(AuthorLastName) <= 14) DEFAULT '',
  Department                TEXT    CONSTRAINT Department CHECK (length(Department) <= 2) DEFAULT '1',
  Worktype                  TEXT    CONSTRAINT Worktype CHECK (length(Worktype) <= 2) DEFAULT '0',
  Secretary                 TEXT    CONSTRAINT Secretary CHECK (length(Secretary) <= 2) DEFAULT '0',
  Priority                  TEXT    CONSTRAINT Priority CHECK (length(Priority) <= 1) DEFAULT '0',
  QueryStatus               TEXT    CONSTRAINT QueryStatus CHECK (length(QueryStatus) <= 1) DEFAULT 'N',
  DefaultExportPath         TEXT    CONSTRAINT DefaultExportPath CHECK (length(DefaultExportPath) <= 260) DEFAULT 'c:\Quentara\Typistry\Files\InQueue',
  DefaultExportPathName     TEXT    CONSTRAINT DefaultExportPathName CHECK (length(DefaultExportPathName) <= 14) DEFAULT 'Typistry',
  DefaultConversionStatus   TEXT    CONSTRAINT DefaultConversionStatus CHECK (length(DefaultConversionStatus) <= 3) DEFAULT 'gN4',
  DefaultWavConvMode        TEXT    CONSTRAINT DefaultWavConvMode CHECK (length(DefaultWavConvMode) <= 2) DEFAULT '8',
  OptionalExportPath1       TEXT    CONSTRAINT OptionalExportPath1 CHECK (length(OptionalExportPath1) <= 260) DEFAULT '',
  OptionalExportPath2       TEXT    CONSTRAINT OptionalExportPath2 CHECK (length(OptionalExportPath2) <= 260) DEFAULT '',
  OptionalExportPath3       TEXT    CONSTRAINT OptionalExportPath3 CHECK (length(OptionalExportPath3) <= 260) DEFAULT '',
  OptionalExportPathName1   TEXT    CONSTRAINT OptionalExportPathName1 CHECK (length(OptionalExportPathName1) <= 14) DEFAULT 'OptPath1',
  OptionalExportPathName2   TEXT    CONSTRAINT OptionalExportPathName2 CHECK (length(OptionalExportPathName2) <= 14) DEFAULT 'OptPath2',
  OptionalExportPathName3   TEXT    CONSTRAINT OptionalExportPathName3 CHECK (length(OptionalExportPathName3) <= 14) DEFAULT 'OptPath3',
  OptionalConversionStatus1 TEXT    CONSTRAINT OptionalConversionStatus1 CHECK (length(OptionalConversionStatus1) <= 3) DEFAULT 'gN4',
  OptionalConversionStatus2 TEXT    CONSTRAINT OptionalConversionStatus2 CHECK (length(OptionalConversionStatus2) <= 3) DEFAULT 'gN4',
  OptionalConversionStatus3 TEXT    CONSTRAINT OptionalConversionStatus3 CHECK (length(OptionalConversionStatus3) <= 3) DEFAULT 'gN4',
  OptionalWavConvMode1      TEXT    CONSTRAINT OptionalWavConvMode1 CHECK (length(OptionalWavConvMode1) <= 2) DEFAULT '8',
  OptionalWavConvMode2      TEXT    CONSTRAINT OptionalWavConvMode2 CHECK (length(OptionalWavConvMode2) <= 2) DEFAULT '8',
  OptionalWavConvMode3      TEXT    CONSTRAINT OptionalWavConvMode3 CHECK (length(OptionalWavConvMode3) <= 2) DEFAULT '8',
  GrundigData               TEXT    CONSTRAINT GrundigData CHECK (length(GrundigData) <= 1) DEFAULT 'N',
  DataDrivenPaths           TEXT    CONSTRAINT DataDrivenPaths CHECK (length(DataDrivenPaths) <= 1) DEFAULT 'N',
  PathAWorktype             TEXT    CONSTRAINT PathAWorktype CHECK (length(PathAWorktype) <= 2) DEFAULT '',
  PathBWorktype             TEXT    CONSTRAINT PathBWorktype CHECK (length(PathBWorktype) <= 2) DEFAULT '',
  PathCWorktype             TEXT    CONSTRAINT PathCWorktype CHECK (length(PathCWorktype) <= 2) DEFAULT '',
  PathDWorktype             TEXT    CONSTRAINT PathDWorktype CHECK (length(PathDWorktype) <= 2) DEFAULT '',
  PathEWorktype             TEXT    CONSTRAINT PathEWorktype CHECK (length(PathEWorktype) <= 2) DEFAULT '',
  PathAPriority             BOOLEAN NOT NULL CONSTRAINT PathAPriority CHECK (PathAPriority IN (0, 1)) DEFAULT 0,
  PathBPriority             BOOLEAN NOT NULL CONSTRAINT PathBPriority CHECK (PathBPriority IN (0, 1)) DEFAULT 0,
  PathCPriority             BOOLEAN NOT NULL CONSTRAINT PathCPriority CHECK (PathCPriority IN (0, 1)) DEFAULT 0,
  PathDPriority             BOOLEAN NOT NULL CONSTRAINT PathDPriority CHECK (PathDPriority IN (0, 1)) DEFAULT 0,
  PathEPriority             BOOLEAN NOT NULL CONSTRAINT PathEPriority CHECK (PathEPriority IN (0, 1)) DEFAULT 0,
  PathAExcAsg               TEXT    CONSTRAINT PathAExcAsg CHECK (length(PathAExcAsg) <= 2) DEFAULT '',
  PathBExcAsg               TEXT    CONSTRAINT PathBExcAsg CHECK (length(PathBExcAsg) <= 2) DEFAULT '',
  PathCExcAsg               TEXT    CONSTRAINT PathCExcAsg CHECK (length(PathCExcAsg) <= 2) DEFAULT '',
  PathDExcAsg               TEXT    CONSTRAINT PathDExcAsg CHECK (length(PathDExcAsg) <= 2) DEFAULT '',
  PathEExcAsg               TEXT    CONSTRAINT PathEExcAsg CHECK (length(PathEExcAsg) <= 2) DEFAULT ''
);

CREATE TABLE FtpSettings (
  ID                       INTEGER NOT NULL CONSTRAINT ID CHECK (typeof(ID) = 'integer'),
  FtpServerName            TEXT    CONSTRAINT FtpServerName CHECK (length(FtpServerName) <= 14) DEFAULT '',
  FtpServerID              TEXT    CONSTRAINT FtpServerID CHECK (length(FtpServerID) <= 255) DEFAULT '',
  FtpServerUserID          TEXT    CONSTRAINT FtpServerUserID CHECK (length(FtpServerUserID) <= 255) DEFAULT '',
  FtpServerPassword        TEXT    CONSTRAINT FtpServerPassword CHECK (length(FtpServerPassword) <= 512) DEFAULT '',
  FtpServerDir             TEXT    CONSTRAINT FtpServerDir CHECK (length(FtpServerDir) <= 260) DEFAULT '',
  FtpAutoUploadUponConnect BOOLEAN NOT NULL CONSTRAINT FtpAutoUploadUponConnect CHECK (FtpAutoUploadUponConnect IN (0, 1)) DEFAULT 1,
  FtpPassiveModeCheck      BOOLEAN NOT NULL CONSTRAINT FtpPassiveModeCheck CHECK (FtpPassiveModeCheck IN (0, 1)) DEFAULT 1,
  FtpSendPathExtension     BOOLEAN NOT NULL CONSTRAINT FtpSendPathExtension CHECK (FtpSendPathExtension IN (0, 1)) DEFAULT 1
);

CREATE TABLE RevisionInfo (
  Revision TEXT    CONSTRAINT Revision CHECK (length(Revision) <= 255) DEFAULT ''
);
