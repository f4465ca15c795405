// The CSV and text layouts of the parameter files. Until their unit is in, both
// refuse with "file type not recognised" and nothing is written or applied.
#include "ParameterSaveAndLoaders.h"

int32_t TParameterSaveAndLoader::SaveParamsToCSV(QByteArray &Bytes)
{
    Bytes.clear();
    SetSaveError(parfile::ErrFileType);
    return 0;
}

int32_t TParameterSaveAndLoader::SaveParamsToTXT(QByteArray &Bytes)
{
    Bytes.clear();
    SetSaveError(parfile::ErrFileType);
    return 0;
}

int32_t TParameterSaveAndLoader::LoadParamsFromCSV(const QByteArray &)
{
    SetLoadError(parfile::ErrFileType);
    DoLoadComplete(0);
    return 0;
}

int32_t TParameterSaveAndLoader::LoadParamsFromTXT(const QByteArray &)
{
    SetLoadError(parfile::ErrFileType);
    DoLoadComplete(0);
    return 0;
}
