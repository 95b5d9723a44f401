"""Checks JSON documents against a JSON Schema (draft 2020-12) with the jsonschema module.

usage: check_schema.py SCHEMA DOCUMENTS

DOCUMENTS holds one JSON document per line. The schema is first checked against its meta-schema.
Prints one line per document: "valid", or "invalid: " and the message of the most relevant error.
Exits with status 77, saying so, when the jsonschema module is missing."""
import json
import sys

try:
    import jsonschema
except ImportError:
    print("The Python module jsonschema is missing (Debian package python3-jsonschema).", file=sys.stderr)
    sys.exit(77)


def main(schema_path, documents_path):
    with open(schema_path, encoding="utf-8") as schema_file:
        schema = json.load(schema_file)
    jsonschema.Draft202012Validator.check_schema(schema)
    validator = jsonschema.Draft202012Validator(schema)
    with open(documents_path, encoding="utf-8") as documents:
        for line in documents:
            error = jsonschema.exceptions.best_match(validator.iter_errors(json.loads(line)))
            print("valid" if error is None else "invalid: " + error.message)


if __name__ == "__main__":
    main(*sys.argv[1:])
